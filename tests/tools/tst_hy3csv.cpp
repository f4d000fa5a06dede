// SPDX-License-Identifier: GPL-3.0-or-later
// The fare data converter: dump, build and check.
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "hy3csv.h"

#include <QTest>

using namespace carnea;

namespace {

// Calls the converter's functions directly, with no process or file between. Records are
// serialized to file bytes, checked, dumped to CSV and built back, and the result must equal the
// start; other tests hand build and check damaged input and look for pieces of the messages they
// return. The two helpers supply that input: record() fills its fares from base upward so that
// neighbouring columns differ, and csvLine() writes one row of CSV text. A slot whose name ends in
// _data fills the table for the slot of the same name, which Qt Test runs once per row.
hy3::Record record(const QByteArray &name, qint16 base)
{
    hy3::Record r;
    r.name = name;
    r.seiriNum = base;
    // The sum is an int narrowed to 16 bits, so it wraps: with base 32767 column 0 holds 32767 and
    // column 1 holds -32768. That puts both ends of the range into one record.
    for (int c = 0; c < kFareColumns; ++c)
        r.fares[static_cast<size_t>(c)] = static_cast<qint16>(base + c);
    return r;
}

// Writes name, ticket and the fares 0, 10, 20 and so on; the default 150 fares make 152 columns
// and end at 1490. Nothing is quoted, so a name with a comma or a quote would break the row.
QByteArray csvLine(const QString &name, const QString &ticket = QStringLiteral("1"), int fareColumns = 150)
{
    QStringList f{name, ticket};
    for (int i = 0; i < fareColumns; ++i)
        f.append(QString::number(i * 10));
    return f.join(QLatin1Char(',')).toUtf8() + '\n';
}

} // namespace

class TestHy3Csv : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void dumpThenBuildGivesBackTheSameBytes_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::newRow("plain") << hy3::serialize({record(cp932::encode(QStringLiteral("駅前")), 1),
                                                  record(cp932::encode(QStringLiteral("市役所")), -32768)});
        // The second name has a comma, quotes and a trailing space, which come back unchanged only
        // if dump and build agree on quoting.
        QTest::newRow("empty name and edge numbers")
            << hy3::serialize({record({}, 32767), record(cp932::encode(QStringLiteral("A,\"B\" ")), -1)});
        // 0x879A and 0x81E6 both decode to U+2235; only the raw form keeps it.
        QTest::newRow("code held twice") << hy3::serialize({record(QByteArray("\x87\x9A"), 3), record("b", 4)});
        // The newline belongs to the name, so build must not take it for the end of the row.
        QTest::newRow("half-width kana and newline")
            << hy3::serialize({record(cp932::encode(QStringLiteral("ﾊﾞｽ\n停")), 4), record({}, 5)});
        std::vector<hy3::Record> many;
        // 301 is the largest number of stops that check and build accept.
        for (int i = 0; i < 301; ++i)
            many.push_back(record(cp932::encode(QStringLiteral("第%1").arg(i)), static_cast<qint16>(i)));
        QTest::newRow("301 stops") << hy3::serialize(many);
    }
    void dumpThenBuildGivesBackTheSameBytes()
    {
        QFETCH(QByteArray, file);
        QVERIFY(hy3csv::check(file).isEmpty());
        const QByteArray csv = hy3csv::dump(hy3::parse(file));
        QVERIFY(csv.startsWith(hy3csv::header().toUtf8() + '\n'));
        const hy3csv::BuildResult r = hy3csv::build(csv);
        QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join(QLatin1Char('\n'))));
        QCOMPARE(r.hy3, file);
    }

    void buildTakesCsvWithoutHeaderAndWithBom()
    {
        // The byte order mark comes first, then two stops and no heading line, so the first line
        // must count as a stop: the result has 2 records.
        const QByteArray csv = "\xEF\xBB\xBF" + csvLine(QStringLiteral("バス停")) + csvLine(QStringLiteral("終点"));
        const hy3csv::BuildResult r = hy3csv::build(csv);
        QVERIFY(r.errors.isEmpty());
        const hy3::ParseResult p = hy3::parse(r.hy3);
        QCOMPARE(p.count, 2);
        QCOMPARE(cp932::decode(p.records[1].name), QStringLiteral("終点"));
        QCOMPARE(p.records[0].fares[149], 1490);
    }

    // What a Japanese spreadsheet program saves, CP932 with CR LF, builds the
    // same file as the UTF-8 text, found by the bytes alone.
    void buildReadsCp932Csv()
    {
        const QByteArray utf8 = hy3csv::header().toUtf8() + '\n' + csvLine(QStringLiteral("駅前～本町"))
            + csvLine(QStringLiteral("ＪＲ北駅"));
        QByteArray cp932 = cp932::encode(QString::fromUtf8(utf8));
        // Replacing bytes after encoding works because the second byte of a CP932 pair is 0x40 or
        // above and so is not mistaken for a newline.
        cp932.replace("\n", "\r\n");
        const hy3csv::BuildResult fromUtf8 = hy3csv::build(utf8);
        const hy3csv::BuildResult fromCp932 = hy3csv::build(cp932);
        QVERIFY2(fromCp932.errors.isEmpty(), qPrintable(fromCp932.errors.join(QLatin1Char('\n'))));
        QCOMPARE(fromCp932.hy3, fromUtf8.hy3);
        QCOMPARE(cp932::decode(hy3::parse(fromCp932.hy3).records[0].name), QStringLiteral("駅前～本町"));
        // Bytes that are neither: refused, nothing built.
        const hy3csv::BuildResult neither = hy3csv::build(cp932 + "\x81\n");
        QVERIFY(neither.hy3.isEmpty());
        QVERIFY2(neither.errors.join(QLatin1Char('\n')).contains(QStringLiteral("neither UTF-8 nor CP932")),
                 qPrintable(neither.errors.join(QLatin1Char('\n'))));
    }

    void buildReportsEveryBadRowAndWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("csv");
        QTest::addColumn<QStringList>("errors");
        const QByteArray head = hy3csv::header().toUtf8() + '\n';
        QTest::newRow("empty file") << QByteArray() << QStringList{QStringLiteral("no stops")};
        QTest::newRow("header only") << head << QStringList{QStringLiteral("no stops")};
        QTest::newRow("name CP932 cannot hold") << head + csvLine(QStringLiteral("caf\u00E9"))
                                                << QStringList{QStringLiteral("line 2:"), QStringLiteral("CP932")};
        QTest::newRow("number out of range") << head + csvLine(QStringLiteral("a"), QStringLiteral("32768"))
                                             << QStringList{QStringLiteral("line 2: column ticket")};
        QTest::newRow("not a number") << head + csvLine(QStringLiteral("a"))
                + csvLine(QStringLiteral("b"), QStringLiteral("x"))
                                      << QStringList{QStringLiteral("line 3: column ticket")};
        QTest::newRow("wrong column count") << head + csvLine(QStringLiteral("a"), QStringLiteral("1"), 149)
                                            << QStringList{QStringLiteral("line 2: 151 columns")};
        QByteArray many = head;
        for (int i = 0; i < 302; ++i)
            many += csvLine(QStringLiteral("s"));
        QTest::newRow("more than 301 stops") << many << QStringList{QStringLiteral("line 303: more than 301")};
        // The explicit length 5 keeps the NUL and what follows it in the string. A reader that
        // stopped at the NUL would take the ticket for a valid 5.
        QTest::newRow("NUL inside a number") << head + csvLine(QStringLiteral("a"), QString::fromLatin1("5\0abc", 5))
                                             << QStringList{QStringLiteral("line 2: column ticket")};
        QTest::newRow("NUL after a number") << head + csvLine(QStringLiteral("a"), QString::fromLatin1("5\0", 2))
                                            << QStringList{QStringLiteral("line 2: column ticket")};
        // What check refuses, build refuses too.
        QTest::newRow("one stop") << head + csvLine(QStringLiteral("a"))
                                  << QStringList{QStringLiteral("line 2: the only stop")};
        QByteArray nulHeader = head;
        // The length 4 counts the NUL; without it the array would end at 7 and lose the comma. The
        // pattern has a comma on both sides, so it hits heading 7 and not 17 or 70.
        nulHeader.replace(",7,", QByteArray(",7\0,", 4));
        QTest::newRow("NUL in the header") << nulHeader + csvLine(QStringLiteral("a")) + csvLine(QStringLiteral("b"))
                                           << QStringList{QStringLiteral("line 1: a header line other than")};
        QByteArray shortHeader = head;
        shortHeader.replace(",150\n", "\n");
        QTest::newRow("header without a column") << shortHeader + csvLine(QStringLiteral("a"))
                + csvLine(QStringLiteral("b")) << QStringList{QStringLiteral("line 1: a header line other than")};
        QTest::newRow("sign alone") << head + csvLine(QStringLiteral("a"), QStringLiteral("-"))
                                    << QStringList{QStringLiteral("line 2: column ticket")};
        // The first row has a number below -32768 and the second only 5 columns; both lines must
        // appear, so build has to go on after an error.
        QTest::newRow("two bad rows both reported") << head + csvLine(QStringLiteral("a"), QStringLiteral("-40000"))
                + csvLine(QStringLiteral("b"), QStringLiteral("1"),
                          3) << QStringList{QStringLiteral("line 2:"), QStringLiteral("line 3:")};
    }
    void buildReportsEveryBadRowAndWritesNothing()
    {
        QFETCH(QByteArray, csv);
        QFETCH(QStringList, errors);
        const hy3csv::BuildResult r = hy3csv::build(csv);
        QVERIFY(r.hy3.isEmpty());
        const QString all = r.errors.join(QLatin1Char('\n'));
        for (const QString &e : errors)
            QVERIFY2(all.contains(e), qPrintable(all));
    }

    void checkListsEveryProblem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QStringList>("problems");
        const QByteArray two = hy3::serialize({record("a", 1), record("b", 2)});
        QTest::newRow("sound") << two << QStringList{};
        // serialize with a count of its own writes that number whatever the list holds, which lets
        // the count disagree with the records.
        QTest::newRow("count 0") << hy3::serialize(0, {}) << QStringList{QStringLiteral("count is 0")};
        QTest::newRow("one stop") << hy3::serialize({record("a", 1)}) << QStringList{QStringLiteral("count is 1")};
        QTest::newRow("count negative") << hy3::serialize(-3, {}) << QStringList{QStringLiteral("count is -3")};
        std::vector<hy3::Record> many(302, record("x", 0));
        QTest::newRow("302 records") << hy3::serialize(many) << QStringList{QStringLiteral("more than 301")};
        // Five bytes are the last two fares and half of the one before, so the cut falls in the
        // fares of record 2.
        QTest::newRow("ends early") << two.left(two.size() - 5)
                                    << QStringList{QStringLiteral("record 2 of 2 is cut in its fares")};
        QTest::newRow("bytes after the last record") << two + "zz" << QStringList{QStringLiteral("2 bytes after")};
        // A name with a bad code can still be stepped over by its length, so check reports it and
        // then goes on to the missing record 2.
        QTest::newRow("name not CP932 and cut")
            << hy3::serialize(3, {record("\x85\x40", 1)})
            << QStringList{QStringLiteral("record 1: the name is not valid CP932"), QStringLiteral("record 2 of 3")};
    }
    void checkSaysWhatRouteSettingSays_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("says");
        QTest::addColumn<QString>("never");
        // With 302 counted and 301 present the data runs out first. After the push_back below all
        // 302 are present and the index error is expected instead; with 400 counted it is the cut
        // again.
        std::vector<hy3::Record> full(301, record("x", 0));
        QTest::newRow("302nd record missing") << hy3::serialize(302, full)
                                              << QStringLiteral("record 302 of 302 is cut in its name length; "
                                                                "route setting shows the message of a file that "
                                                                "ends early")
                                              << QStringLiteral("index");
        full.push_back(record("y", 0));
        QTest::newRow("302 records") << hy3::serialize(full) << QStringLiteral("stops with the index error message")
                                     << QStringLiteral("ends early");
        QTest::newRow("400 counted, 302 there")
            << hy3::serialize(400, full) << QStringLiteral("record 303 of 400 is cut") << QStringLiteral("index");
    }
    void checkSaysWhatRouteSettingSays()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, says);
        QFETCH(QString, never);
        const QString all = hy3csv::check(file).join(QLatin1Char('\n'));
        QVERIFY2(all.contains(says), qPrintable(all));
        QVERIFY2(!all.contains(never), qPrintable(all));
    }

    void checkListsEveryProblem()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, problems);
        const QStringList found = hy3csv::check(file);
        // The sound row has no pieces to look for; comparing emptiness makes it fail if check
        // reports anything.
        QCOMPARE(found.isEmpty(), problems.isEmpty());
        const QString all = found.join(QLatin1Char('\n'));
        for (const QString &p : problems)
            QVERIFY2(all.contains(p), qPrintable(all));
    }
};

QTEST_GUILESS_MAIN(TestHy3Csv)
#include "tst_hy3csv.moc"
