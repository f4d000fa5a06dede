// SPDX-License-Identifier: GPL-3.0-or-later
// The names file of a route: its lines, its languages, what is left out, and
// the file as the import writes it read back.
#include "core/fare/stopnames.h"

#include <QTest>

using namespace carnea;

// The tests run the parser over literal files, check the tag normalization on its own, pass the
// writer's output through the parser again, and check the path rule. Lookups go by row and
// normalized language.
class TestStopNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void readsNamesByRowAndLanguage()
    {
        // The bytes begin with a UTF-8 BOM, use CR LF and a header, and hold a quoted comma; none
        // of these may be reported as a problem.
        const QByteArray file = "\xEF\xBB\xBFrow,language,name\r\n"
                                "1,en,Station\r\n"
                                "1,zh-CN,站前\r\n"
                                "1,ko,역앞\r\n"
                                "2,EN,\"City Hall, North\"\r\n"
                                "2,ja-hrkt,しやくしょまえ\r\n"
                                "2,en,City Hall\r\n";
        const StopNamesFile f = parseStopNames(file);
        QVERIFY(f.problems.isEmpty());
        QCOMPARE(f.names.name(1, QStringLiteral("en")), QStringLiteral("Station"));
        // The file says zh-CN, but the name is kept under the normalized tag, so it is found as
        // zh-Hans. For the same reason 2,EN and 2,en are one entry, and the later line replaces
        // "City Hall, North".
        QCOMPARE(f.names.name(1, QStringLiteral("zh-Hans")), QStringLiteral("站前"));
        QCOMPARE(f.names.name(1, QStringLiteral("ko")), QStringLiteral("역앞"));
        // A later line for the same row and language wins.
        QCOMPARE(f.names.name(2, QStringLiteral("en")), QStringLiteral("City Hall"));
        QCOMPARE(f.names.name(2, QStringLiteral("ja-Hrkt")), QStringLiteral("しやくしょまえ"));
        QCOMPARE(f.names.name(3, QStringLiteral("en")), QString());
    }

    void badLinesAreLeftOutWithTheirLineNumber_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("two fields") << QByteArray("3,en");
        QTest::newRow("row 0") << QByteArray("0,en,X");
        QTest::newRow("row 302") << QByteArray("302,en,X");
        QTest::newRow("not a row") << QByteArray("x,en,X");
        QTest::newRow("no language") << QByteArray("3,,X");
        // The name here is a single space, which counts as no name.
        QTest::newRow("no name") << QByteArray("3,en, ");
    }

    void badLinesAreLeftOutWithTheirLineNumber()
    {
        QFETCH(QByteArray, line);
        // No header here: the first line is a name.
        const StopNamesFile f = parseStopNames("1,en,Station\n" + line + "\n4,en,Park\n");
        QCOMPARE(f.problems.size(), 1);
        QCOMPARE(f.problems.first().line, 2);
        QCOMPARE(f.names.size(), 2);
        QCOMPARE(f.names.name(4, QStringLiteral("en")), QStringLiteral("Park"));
    }

    void languagesAreNormalized_data()
    {
        QTest::addColumn<QString>("tag");
        QTest::addColumn<QString>("kept");
        QTest::newRow("zh-CN") << "zh-CN"
                               << "zh-Hans";
        QTest::newRow("zh") << "zh"
                            << "zh-Hans";
        QTest::newRow("ZH-HANS") << "ZH-HANS"
                                 << "zh-Hans";
        // Unlike zh-CN, zh-tw is not folded into zh-Hans; only its case changes.
        QTest::newRow("zh-TW stays") << "zh-tw"
                                     << "zh-TW";
        QTest::newRow("zh-Hant stays") << "zh-hant"
                                       << "zh-Hant";
        QTest::newRow("EN") << " EN "
                            << "en";
        QTest::newRow("ja-Hrkt") << "JA-HRKT"
                                 << "ja-Hrkt";
    }

    void languagesAreNormalized()
    {
        QFETCH(QString, tag);
        QFETCH(QString, kept);
        QCOMPARE(normalizedLanguage(tag), kept);
    }

    void theWrittenFileReadsBack()
    {
        // The comma and quotes in the first name would split or change the field if written bare,
        // so writer and parser have to agree on the quoting.
        const QList<StopName> names{{1, QStringLiteral("en"), QStringLiteral("Station, \"East\"")},
                                    {2, QStringLiteral("ko"), QStringLiteral("시청")},
                                    {2, QStringLiteral("zh-Hans"), QStringLiteral("市政府")}};
        const QByteArray csv = stopNamesCsv(names);
        QVERIFY(csv.startsWith("row,language,name\n"));
        const StopNamesFile f = parseStopNames(csv);
        QVERIFY(f.problems.isEmpty());
        for (const StopName &n : names)
            QCOMPARE(f.names.name(n.row, n.language), n.name);
    }

    void theFileLiesBesideTheFareData()
    {
        // The route number loses its leading zeros, 00012 to 12, so padding does not lead to a
        // different file.
        QCOMPARE(stopNamesFilePath(QStringLiteral("/data"), QStringLiteral("00012")),
                 QStringLiteral("/data/12-names.csv"));
        QCOMPARE(stopNamesFilePath(QString(), QStringLiteral("7")), QStringLiteral("7-names.csv"));
        // A missing file is no problem.
        QVERIFY(readStopNamesFile(QStringLiteral("/nonexistent/1-names.csv")).problems.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestStopNames)
#include "tst_stopnames.moc"
