// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/cp932.h"
#include "core/tape/readingsfile.h"

#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

// Feeds byte strings to parseReadingsFile and compares the entries and problems that come back.
// Each test with a _data function runs once a row: rows of good input must give their entries and
// no problem, rows of bad input exactly one problem with the right line number. The encoding is
// never passed in, so the CP932 and UTF-8 rows show the parser telling them apart from the bytes
// alone. The last test goes through readReadingsFile and real paths instead.
class TestReadingsFile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldReadEntries_data();
    void shouldReadEntries();
    void shouldReportLinesThatAreNoEntries_data();
    void shouldReportLinesThatAreNoEntries();
    void shouldGiveNothingForAMissingFile();
};

void TestReadingsFile::shouldReadEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QList<Reading>>("entries");
    const Reading honcho{QStringLiteral("本町"), QStringLiteral("ホンチョウ")};
    QTest::newRow("CP932, CR LF") << cp932::encode(QStringLiteral("本町,ほんちょう\r\n")) << QList<Reading>{honcho};
    QTest::newRow("UTF-8 with BOM, LF") << QByteArray("\xEF\xBB\xBF") + QStringLiteral("本町,ほんちょう\n").toUtf8()
                                        << QList<Reading>{honcho};
    QTest::newRow("UTF-8 without BOM, as an editor saves it")
        << QStringLiteral("本町,ほんちょう\n").toUtf8() << QList<Reading>{honcho};
    // Spaces outside the quotes are dropped around both fields, katakana is taken as it stands,
    // and a lone CR ends the line.
    QTest::newRow("quoted, spaces, katakana")
        << cp932::encode(QStringLiteral(" \"本町\" , ホンチョウ \r")) << QList<Reading>{honcho};
    QTest::newRow("comments and empty lines")
        << cp932::encode(QStringLiteral("# 地名\r\n\r\n本町,ほんちょう")) << QList<Reading>{honcho};
    // A repeated written form leaves one entry, not two, and raises no problem: the last reading
    // wins.
    QTest::newRow("a later entry replaces")
        << cp932::encode(QStringLiteral("本町,もとまち\r\n本町,ほんちょう\r\n")) << QList<Reading>{honcho};
    // Half-width ｵｰﾀｷ comes back as full-width オータキ, its long vowel mark kept.
    QTest::newRow("long vowel and half-width kana")
        << cp932::encode(QStringLiteral("大滝,ｵｰﾀｷ\r\n"))
        << QList<Reading>{{QStringLiteral("大滝"), QStringLiteral("オータキ")}};
}

void TestReadingsFile::shouldReadEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QList<Reading>, entries);
    const ReadingsFile file = parseReadingsFile(bytes);
    QCOMPARE(file.entries, entries);
    QVERIFY(file.problems.isEmpty());
}

void TestReadingsFile::shouldReportLinesThatAreNoEntries_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("line");
    QTest::newRow("one field") << cp932::encode(QStringLiteral("本町,ほんちょう\r\n本町\r\n")) << 2;
    QTest::newRow("empty written form") << cp932::encode(QStringLiteral(",ほんちょう\r\n")) << 1;
    QTest::newRow("reading not kana") << cp932::encode(QStringLiteral("\r\n本町,本町\r\n")) << 2;
    QTest::newRow("empty reading") << cp932::encode(QStringLiteral("本町,\r\n")) << 1;
    QTest::newRow("UTF-8 without BOM, its own line")
        << QStringLiteral("# 地名\n本町,ほんちょう\n\n大滝,大滝\n").toUtf8() << 4;
    QTest::newRow("UTF-8 with BOM, its own line")
        << QByteArray("\xEF\xBB\xBF") + QStringLiteral("本町,ほんちょう\r\n本町\r\n").toUtf8() << 2;
}

void TestReadingsFile::shouldReportLinesThatAreNoEntries()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, line);
    const ReadingsFile file = parseReadingsFile(bytes);
    QCOMPARE(file.problems.size(), 1);
    QCOMPARE(file.problems.first().line, line);
}

void TestReadingsFile::shouldGiveNothingForAMissingFile()
{
    QTemporaryDir dir;
    const ReadingsFile file = readReadingsFile(dir.filePath(QStringLiteral("readings.csv")));
    QVERIFY(file.entries.isEmpty());
    QVERIFY(file.problems.isEmpty());
    // A missing file is no problem, but a path that exists and is a folder must be reported.
    const ReadingsFile folder = readReadingsFile(dir.path());
    QCOMPARE(folder.problems.size(), 1);
}

QTEST_GUILESS_MAIN(TestReadingsFile)
#include "tst_readingsfile.moc"
