// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/fileexists.h"
#include "testsupport.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

// Tests two file lookup functions from tables of rows: FileExists on real files in a temporary
// folder, and matchesFilePattern on plain strings. initTestCase fills the folder before the first
// row runs, and the rows then refer to its entries by bare name. Each function ending in _data
// supplies the rows for the test of the same name. The folder in m_dir is shared by the FileExists
// rows, which leave it unchanged.
class TestFileExists : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void shouldMatchOrdinaryFilesOnly_data();
    void shouldMatchOrdinaryFilesOnly();
    void shouldMatchPatterns_data();
    void shouldMatchPatterns();

private:
    QTemporaryDir m_dir;
};

void TestFileExists::initTestCase()
{
    // A failed check here makes Qt Test skip the test functions, so no row runs against a
    // half-filled folder.
    QVERIFY(m_dir.isValid());
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("panel.bmp")), "BM"));
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("パネル[1].gif")), "GIF"));
    // The one .jpg in the folder, so "*.jpg" can fail only because of the leading dot.
    QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral(".hidden.jpg")), "x"));
    QVERIFY(QDir(m_dir.path()).mkdir(QStringLiteral("folder.bmp")));
}

void TestFileExists::shouldMatchOrdinaryFilesOnly_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("found");
    QTest::newRow("file") << QStringLiteral("panel.bmp") << true;
    // Read as a character class, [1] would ask for パネル1.gif, which does not exist.
    QTest::newRow("bracket is literal") << QStringLiteral("パネル[1].gif") << true;
    QTest::newRow("missing") << QStringLiteral("gone.bmp") << false;
    QTest::newRow("other case") << QStringLiteral("PANEL.BMP") << false;
    QTest::newRow("folder") << QStringLiteral("folder.bmp") << false;
    QTest::newRow("hidden") << QStringLiteral(".hidden.jpg") << false;
    QTest::newRow("star") << QStringLiteral("*.bmp") << true;
    QTest::newRow("star skips folder") << QStringLiteral("fold*") << false;
    QTest::newRow("star skips hidden") << QStringLiteral("*.jpg") << false;
    QTest::newRow("question") << QStringLiteral("pane?.bmp") << true;
    QTest::newRow("question is one character") << QStringLiteral("pan?.bmp") << false;
    QTest::newRow("empty name") << QString() << false;
}

void TestFileExists::shouldMatchOrdinaryFilesOnly()
{
    QFETCH(QString, name);
    QFETCH(bool, found);
    // filePath() with an empty name gives the folder's own path, so the empty row has to bypass it
    // to pass a truly empty string.
    const QString path = name.isEmpty() ? QString() : m_dir.filePath(name);
    QCOMPARE(FileExists(path), found);
}

void TestFileExists::shouldMatchPatterns_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<bool>("match");
    QTest::newRow("exact") << "a.bmp"
                           << "a.bmp" << true;
    QTest::newRow("star all") << "a.bmp"
                              << "*" << true;
    // The first "bmp" leaves ".bmp" over, so the star has to stretch to "bcbmp." before the
    // pattern reaches the end of the name.
    QTest::newRow("star middle") << "abcbmp.bmp"
                                 << "a*bmp" << true;
    QTest::newRow("star backtrack") << "aXbXc"
                                    << "a*b*c" << true;
    QTest::newRow("star no match") << "abc"
                                   << "a*d" << false;
    QTest::newRow("question too short") << "ab"
                                        << "a??" << false;
    QTest::newRow("bracket literal") << "a[1]"
                                     << "a[1]" << true;
    QTest::newRow("bracket no class") << "a1"
                                      << "a[1]" << false;
}

void TestFileExists::shouldMatchPatterns()
{
    QFETCH(QString, name);
    QFETCH(QString, pattern);
    QFETCH(bool, match);
    QCOMPARE(matchesFilePattern(name, pattern), match);
}

QTEST_GUILESS_MAIN(TestFileExists)
#include "tst_fileexists.moc"
