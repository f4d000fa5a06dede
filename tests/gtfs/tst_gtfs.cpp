// SPDX-License-Identifier: GPL-3.0-or-later
// GTFS import (reading the feed itself: tst_gtfsfeed.cpp): the feed under tests/gtfs/data/feed (two routes, a branch,
// zones, fares with and without a route, readings, a parent station with
// its poles) and small feeds made in the tests.
#include "core/io/cp932.h"
#include "core/fare/farefile.h"
#include "core/tape/placenames.h"
#include "core/tape/readingsfile.h"
#include "gtfs/gtfs.h"
#include "core/base/messages.h"
#include "core/tape/tapefile.h"
#include "core/trip/triptimes.h"
#include "gtfscli.h"
#include "support_gtfs.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QRegularExpression>
#include <QTest>

using namespace carnea;
using namespace carnea::gtfs;

using namespace gtfstest;

// Tests work at two levels: importFrom() on files held in memory, to look at records, texts and
// problems, and cli() on real folders, to look at written files and exit codes. The temporary
// folder is shared and not emptied between tests, so each test that writes uses subfolder names of
// its own.
class TestGtfs : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    // Writes with the import's code and reads with the code that loads announcement tables, so a
    // change in only one of them shows here. A comma inside a text must survive, and an entry with
    // an empty text must still count.
    void tapeReadsWhatTheImportWrites()
    {
        const std::vector<gtfs::AnnouncementEntry> written{
            {QStringLiteral("次は、A,B前です。"), 1, 2},
            {QStringLiteral("\"引用\"の停留所"), 0, 3},
            {QString(), 1, 0},
        };
        TapeTable table;
        QCOMPARE(loadTapeData(gtfs::announcementCsv(written), table), TapeLoadError::None);
        QCOMPARE(table.TapeCount, 3);
        QCOMPARE(table.entry(1)->TapeText, QStringLiteral("次は、A,B前です。"));
        QCOMPARE(table.entry(1)->TapeDataStep, qint16(1));
        QCOMPARE(table.entry(1)->TapeSndFlag, qint16(2));
        // ASCII quotes come back as the full-width ”, since the writer replaces them rather than
        // escaping them.
        QCOMPARE(table.entry(2)->TapeText, QStringLiteral("”引用”の停留所"));
        QCOMPARE(table.entry(3)->TapeText, QString());
        QCOMPARE(table.entry(3)->TapeDataStep, qint16(1));
    }

    // A pattern is one sequence of stops on one route, with the trips that follow it. The
    // fixture's four trips give three patterns.
    void patternsOfTheFixture()
    {
        MemorySource source = fixture();
        Feed feed;
        Problems problems;
        QVERIFY(readFeed(source, feed, problems));
        // The fixture must read without a single warning, so that warnings counted in other tests
        // come from the import of a trip.
        QVERIFY2(problems.warnings.isEmpty(), qPrintable(problems.warnings.join(QLatin1Char('\n'))));
        QCOMPARE(feed.patterns.size(), size_t(3));
        // The trunk: two trips, one of them with gaps in stop_sequence and
        // its rows out of order.
        const Pattern &trunk = feed.patterns[0];
        // Pattern ids count from 1 although the vector starts at 0; this id is the number that
        // --pattern takes.
        QCOMPARE(trunk.id, 1);
        QCOMPARE(trunk.stops.size(), size_t(5));
        QCOMPARE(trunk.trips.size(), size_t(2));
        // A pattern holds indices into feed.trips, not trip ids, hence the step through the feed.
        QCOMPARE(feed.trips[static_cast<size_t>(trunk.trips[1])].id, QStringLiteral("T102"));
        // The branch leaves the trunk after the third stop.
        const Pattern &branch = feed.patterns[1];
        QCOMPARE(branch.route, trunk.route);
        QCOMPARE(branch.stops.size(), size_t(4));
        QCOMPARE(feed.stopName(branch.stops.back()), u("𠮷野台"));
        // The pole without a name of its own takes its station's.
        QCOMPARE(feed.stopName(feed.patterns[2].stops.front()), u("駅前"));
        QCOMPARE(feed.agencyName(feed.routes[0]), u("カルネア交通"));
        QCOMPARE(feed.routes[0].longName, u("駅前線, 北町行き"));
    }

    // A pattern's trips need not follow each other, and the same stops on
    // another route are another pattern.
    void patternsOfTripsInAnyOrder()
    {
        // The AB trips of route R1 are split up by AC and by the trips of R2, so grouping only
        // neighbouring trips would give too many patterns. R2 has the same stops A and B but must
        // keep a pattern to itself.
        MemorySource source;
        source.files = {
            {QStringLiteral("stops.txt"), "stop_id,stop_name\nA,A\nB,B\nC,C\n"},
            {QStringLiteral("routes.txt"), "route_id\nR1\nR2\n"},
            {QStringLiteral("trips.txt"), "route_id,trip_id\nR1,AB1\nR1,AC\nR1,AB2\nR2,AB3\nR2,AB4\nR1,AB5\n"},
            {QStringLiteral("stop_times.txt"),
             "trip_id,stop_id,stop_sequence\nAB1,A,1\nAB1,B,2\nAC,A,1\nAC,C,2\n"
             "AB2,A,1\nAB2,B,2\nAB3,A,1\nAB3,B,2\nAB4,A,1\nAB4,B,2\n"
             "AB5,A,1\nAB5,B,2\n"},
        };
        Feed feed;
        Problems problems;
        QVERIFY(readFeed(source, feed, problems));
        QStringList patterns;
        // Writes each pattern as "route:trips". The expected list also pins the order: patterns by
        // their first trip, and trips as they stand in trips.txt.
        for (const Pattern &p : feed.patterns) {
            QStringList trips;
            for (int t : p.trips)
                trips << feed.trips[size_t(t)].id;
            patterns << feed.routes[size_t(p.route)].id + u':' + trips.join(u',');
        }
        // The list stands in parentheses because the macro would otherwise split it at its commas.
        QCOMPARE(
            patterns,
            (QStringList{QStringLiteral("R1:AB1,AB2,AB5"), QStringLiteral("R1:AC"), QStringLiteral("R2:AB3,AB4")}));
    }

    // Pins the exact wording, including "1 trip" against "2 trips" and the example trip, which is
    // the first of its pattern. The pattern numbers shown are the ones the import command accepts.
    void listCommand()
    {
        QString out;
        QCOMPARE(cli({QStringLiteral("list"), kFixture + QStringLiteral("/feed")}, &out), kGood);
        // Skipping empty parts drops the piece after the last line break.
        const QStringList lines = out.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        const QStringList expected{
            u("route R1  short \"1\"  long \"駅前線, 北町行き\"  agency \"カルネア交通\""),
            u("  pattern 1: 駅前 -> 北町, 5 stops, 2 trips, e.g. trip T101"),
            u("  pattern 2: 駅前 -> 𠮷野台, 4 stops, 1 trip, e.g. trip T103"),
            u("route R2  short \"2\"  long \"病院線\"  agency \"カルネア交通\""),
            u("  pattern 3: 駅前 -> 北町, 3 stops, 1 trip, e.g. trip T201"),
        };
        QCOMPARE(lines, expected);
    }

    // An expected row is name, ticket number, then the fare for ticket 1, ticket 2 and so on. In
    // "北町,5,260,230,230,170,0" a rider with ticket 1 pays 260, one with ticket 4 pays 170, and
    // ticket 5, issued at this very stop, pays 0.
    void fares_data()
    {
        QTest::addColumn<QString>("trip");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<int>("warnings");
        // Per stop: stop k issues ticket k; ticket t pays the fare from its
        // first stop; the stop's own ticket and later ones are 0.
        QTest::newRow("trunk, ticket per stop")
            << QStringLiteral("T101") << false
            << QStringList{u("駅前,1,0,0,0,0,0"), u("市役所前,2,170,0,0,0,0"), u("中央公園,3,170,170,0,0,0"),
                           u("病院,4,230,200,200,0,0"), u("北町,5,260,230,230,170,0")}
            << 0;
        // 市役所前 and 中央公園 lie in one zone: equal fares onwards share
        // ticket 2; so do 病院 and the last stop, which has no later stop.
        // A stop sharing the number of earlier stops shows the fare for it
        // (from 市役所前 to 中央公園, from 病院 to 北町).
        QTest::newRow("trunk, equal fares merged")
            << QStringLiteral("T102") << true
            << QStringList{u("駅前,1,0,0,0,0,0"), u("市役所前,2,170,0,0,0,0"), u("中央公園,2,170,170,0,0,0"),
                           u("病院,3,230,200,0,0,0"), u("北町,3,260,230,170,0,0")}
            << 0;
        // No rule from zone Z1 to Z6: -1 and a warning; 𠮷 is not in CP932.
        QTest::newRow("branch, a fare missing") << QStringLiteral("T103") << false
                                                << QStringList{u("駅前,1,0,0,0,0"), u("市役所前,2,170,0,0,0"),
                                                               u("中央公園,3,170,170,0,0"), u("?野台,4,-1,230,230,0")}
                                                << 3;
        // Route R2 has its own fares from Z1; from Z4 to Z5 the general rule.
        QTest::newRow("route-specific rule wins")
            << QStringLiteral("T201") << false
            << QStringList{u("駅前,1,0,0,0,0"), u("病院,2,300,0,0,0"), u("北町,3,320,170,0,0")} << 0;
    }
    // Imports one trip, compares its records as text, then checks the unused fare columns and the
    // encoded file. The fares are compared before the file, so a wrong fare is reported as
    // readable text.
    void fares()
    {
        QFETCH(QString, trip);
        QFETCH(bool, merge);
        QFETCH(QStringList, expected);
        QFETCH(int, warnings);
        MemorySource source = fixture();
        const Imported r = importFrom(source, trip, merge ? TicketMode::MergeEqualFares : TicketMode::PerStop);
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        // The number of fare columns follows from the expected text: "駅前,1,0,0,0,0,0" has six
        // commas, one of them before the ticket number, which leaves five fares.
        const int columns = static_cast<int>(expected.first().count(QLatin1Char(','))) - 1;
        QCOMPARE(records(r.route, columns), expected);
        QCOMPARE(r.problems.warnings.size(), warnings);
        // Columns past the last ticket must hold 0, not -1, which stands for a missing fare.
        for (const hy3::Record &rec : r.route.records)
            for (int i = columns; i < kFareColumns; ++i)
                QCOMPARE(rec.fares[static_cast<size_t>(i)], qint16(0));
        // The written file is the records.
        const hy3::ParseResult parsed = hy3::parse(r.route.hy3);
        // Parsing must use up the file exactly: every announced record is there and no byte is
        // left over.
        QVERIFY(parsed.complete());
        QCOMPARE(parsed.trailingBytes, 0);
        QCOMPARE(parsed.records.size(), r.route.records.size());
    }

    // A warning has to let the user find the row in the feed, so it gives the position on the
    // trip, name, stop id and zone of both ends, as well as the value written instead of a fare.
    void warningsNameStopAndCharacter()
    {
        MemorySource source = fixture();
        const Imported r = importFrom(source, QStringLiteral("T103"));
        QVERIFY(r.ok);
        const QString all = r.problems.warnings.join(QLatin1Char('\n'));
        QVERIFY2(all.contains(u("no fare from stop 1 \"駅前\" (EKI_1), zone \"Z1\", to stop 4 \"𠮷野台\" (ST6), zone "
                                "\"Z6\": written as -1")),
                 qPrintable(all));
        // This character lies outside the 16-bit range and is a surrogate pair in a QString, so it
        // has to be reported as one code point, not as two halves.
        QVERIFY2(all.contains(u("stop 4 \"𠮷野台\" (ST6): 𠮷 (U+20BB7) has no CP932 form")), qPrintable(all));
    }

    // Expected lines are text, data step and sound flag. A trip of n stops gives n entries: a
    // welcome with 0 and 0, which stands for the first stop, then one for each later stop with 1
    // and 1; the last one adds 終点.
    void announcements_data()
    {
        QTest::addColumn<QString>("trip");
        QTest::addColumn<bool>("older");
        QTest::addColumn<QStringList>("expected");
        // Readings: by the station's stop_id (the pole has none), by the name
        // (field_value), tts_stop_name, by stop_id, and the name itself.
        const QStringList trunk{u("ご乗車ありがとうございます。このバスは、北町行きです。|0|0"),
                                u("次は、しやくしょまえです。|1|1"), u("次は、ちゅうおうこうえんです。|1|1"),
                                u("次は、びょういんです。|1|1"), u("次は、終点、北町です。|1|1")};
        // Both forms of translations.txt are held against the same list, so the readings may not
        // depend on which form a feed uses.
        QTest::newRow("current translations") << QStringLiteral("T101") << false << trunk;
        QTest::newRow("older translations") << QStringLiteral("T101") << true << trunk;
        // A headsign ending in 行 gets no second one.
        QStringList t102 = trunk;
        // The expected texts are the same as for T101, so the welcome must come out as 北町行き for
        // this headsign too.
        QTest::newRow("headsign with 行") << QStringLiteral("T102") << false << t102;
        // No trip_headsign: the stop_headsign of the first stop.
        QTest::newRow("headsign from stop_times")
            << QStringLiteral("T201") << false
            << QStringList{u("ご乗車ありがとうございます。このバスは、北町行きです。|0|0"),
                           u("次は、びょういんです。|1|1"), u("次は、終点、北町です。|1|1")};
        // The reading よしのだい is found although the welcome uses the written name 𠮷野台, which is
        // still intact here because these texts are not yet in CP932.
        QTest::newRow("branch, older translations")
            << QStringLiteral("T103") << true
            << QStringList{u("ご乗車ありがとうございます。このバスは、𠮷野台行きです。|0|0"),
                           u("次は、しやくしょまえです。|1|1"), u("次は、ちゅうおうこうえんです。|1|1"),
                           u("次は、終点、よしのだいです。|1|1")};
    }
    // For the older form, insert() replaces the fixture's translations.txt under the same key,
    // while the other files stay as they are.
    void announcements()
    {
        QFETCH(QString, trip);
        QFETCH(bool, older);
        QFETCH(QStringList, expected);
        MemorySource source = fixture();
        if (older)
            source.files.insert(QStringLiteral("translations.txt"),
                                test::readFile(kFixture + QStringLiteral("/translations-older.txt")));
        const Imported r = importFrom(source, trip);
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        QCOMPARE(texts(r.route), expected);
    }

    // The names of the liquid-crystal face from either form of
    // translations.txt: by stop_id (or the parent station's) and by name;
    // zh-CN is simplified Chinese; the reading rides along as ja-Hrkt.
    void namesInOtherLanguages_data()
    {
        // The two rows say the same in the two forms, and the test has one expected list for both.
        // The language codes are given in mixed forms on purpose: EN must count as en, and zh-CN
        // as zh-Hans.
        QTest::addColumn<QByteArray>("translations");
        QTest::newRow("current") << QByteArray("table_name,field_name,language,translation,record_id,field_value\n"
                                               "stops,stop_name,en,Station,S_EKI,\n"
                                               "stops,stop_name,zh-CN,站前,S_EKI,\n"
                                               "stops,stop_name,ko,역앞,S_EKI,\n"
                                               "stops,stop_name,EN,City Hall,,市役所前\n"
                                               "stops,stop_name,zh-Hans,\"北町, 终点\",ST5,\n"
                                               "stops,stop_name,fr,Hôpital,ST4,\n"
                                               "stops,stop_name,ja-Hrkt,びょういん,ST4,\n"
                                               "routes,route_long_name,en,Ekimae Line,R1,\n");
        QTest::newRow("older") << QByteArray("trans_id,lang,translation\n"
                                             "駅前,en,Station\n"
                                             "駅前,zh-CN,站前\n"
                                             "駅前,ko,역앞\n"
                                             "市役所前,EN,City Hall\n"
                                             "北町,zh-Hans,\"北町, 终点\"\n"
                                             "病院,fr,Hôpital\n"
                                             "病院,ja-Hrkt,びょういん\n");
    }
    // Puts the row's table in place of the fixture's, imports the trunk and checks the names
    // twice: as a list in memory and as read back from the CSV text.
    void namesInOtherLanguages()
    {
        QFETCH(QByteArray, translations);
        MemorySource source = fixture();
        source.files.insert(QStringLiteral("translations.txt"), translations);
        const Imported r = importFrom(source, QStringLiteral("T101"));
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        // Entries are stop number, language and name, ordered by stop. The French name is left
        // out. The reading of stop 2 is in neither table and comes from the rest of the feed, as
        // readingsWithoutTranslations shows; stop 3 has no name in another language and so no
        // entry.
        const QList<StopName> expected{{1, u("en"), u("Station")},
                                       {1, u("zh-Hans"), u("站前")},
                                       {1, u("ko"), u("역앞")},
                                       {2, u("en"), u("City Hall")},
                                       {2, u("ja-Hrkt"), u("しやくしょまえ")},
                                       {4, u("ja-Hrkt"), u("びょういん")},
                                       {5, u("zh-Hans"), u("北町, 终点")}};
        QCOMPARE(r.route.names, expected);
        const StopNamesFile file = parseStopNames(r.route.namesCsv);
        QVERIFY(file.problems.isEmpty());
        // This name has a comma in it, so it survives only if the writer quotes it and the reader
        // undoes that.
        QCOMPARE(file.names.name(5, u("zh-Hans")), u("北町, 终点"));
    }

    // Without the table only 市役所前 keeps a reading, and the others are announced by their written
    // names. The file is optional: its absence must not make the import fail.
    void readingsWithoutTranslations()
    {
        MemorySource source = fixture();
        source.files.remove(QStringLiteral("translations.txt"));
        const Imported r = importFrom(source, QStringLiteral("T101"));
        QVERIFY(r.ok);
        // Leaves out the welcome, which holds the headsign and no stop reading.
        QCOMPARE(texts(r.route).mid(1),
                 (QStringList{u("次は、しやくしょまえです。|1|1"), u("次は、中央公園です。|1|1"),
                              u("次は、病院です。|1|1"), u("次は、終点、北町です。|1|1")}));
    }

    // Pins the bytes themselves: the text is always quoted, the two numbers are not, and lines end
    // in CR LF. ASCII quotes become ”, so none can end the field early, and a character without a
    // CP932 form becomes "?".
    void announcementFile()
    {
        const std::vector<AnnouncementEntry> entries{{u("次は、駅前, 北口です。"), 1, 1}, {u("\"引用\"と𠮷"), 0, 2}};
        const QByteArray csv = announcementCsv(entries);
        QCOMPARE(csv, cp932::encode(u("\"次は、駅前, 北口です。\",1,1\r\n\"”引用”と?\",0,2\r\n")));
    }

    // The welcome adds 行き by itself, so an ending 行 or 行き has to be taken off first. 中央銀行 also
    // ends in 行, but there it belongs to the word for bank and must stay.
    void welcome_data()
    {
        QTest::addColumn<QString>("headsign");
        QTest::addColumn<QString>("place");
        QTest::newRow("plain") << u("北町") << u("北町");
        QTest::newRow("行") << u("北町行") << u("北町");
        QTest::newRow("行き") << u("北町行き") << u("北町");
        QTest::newRow("a bank keeps its name") << u("中央銀行") << u("中央銀行");
    }
    void welcome()
    {
        QFETCH(QString, headsign);
        QFETCH(QString, place);
        QCOMPARE(welcomeText(headsign), u("ご乗車ありがとうございます。このバスは、%1行きです。").arg(place));
    }

    // With a ticket per stop, stop k issues ticket k, so stop 51 is the first beyond the limit of
    // 50. Stop 52 is beyond it too, but only one error is expected, and it has to name the option
    // that can help.
    void moreThanFiftyTickets()
    {
        MemorySource source = lineFeed(52);
        const Imported r = importFrom(source, QStringLiteral("T"));
        QVERIFY(!r.ok);
        QCOMPARE(r.problems.errors.size(), 1);
        QVERIFY2(r.problems.errors.first().startsWith(u("stop 51 \"Stop51\" (S51) would issue ticket number 51")),
                 qPrintable(r.problems.errors.first()));
        QVERIFY(r.problems.errors.first().contains(QStringLiteral("--merge-equal-fares")));
        // Fifty stops fit, the last issuing 50.
        MemorySource fifty = lineFeed(50);
        const Imported f = importFrom(fifty, QStringLiteral("T"));
        QVERIFY(f.ok);
        QCOMPARE(f.route.ticketCount, 50);
        // Fares at stop 50, by ticket: ticket 1 has come 49 stops and pays 100 + 490 = 590, ticket
        // 49 has come one stop and pays 110, and ticket 50 is issued here and pays 0.
        QCOMPARE(f.route.records.back().fares[0], qint16(100 + 10 * 49));
        QCOMPARE(f.route.records.back().fares[48], qint16(110));
        QCOMPARE(f.route.records.back().fares[49], qint16(0));
    }

    // Sixty stops are more than there are ticket numbers, so this trip can be imported only
    // because equal fares share a number. The limit applies to tickets, not to stops.
    void flatFareMergesIntoOneTicket()
    {
        // A rule without zones holds for every pair: one fare, one ticket.
        MemorySource source = lineFeed(60, 210);
        const Imported r = importFrom(source, QStringLiteral("T"), TicketMode::MergeEqualFares);
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        QCOMPARE(r.route.ticketCount, 1);
        QCOMPARE(r.route.records.size(), size_t(60));
        for (size_t i = 0; i < r.route.records.size(); ++i) {
            QCOMPARE(r.route.records[i].seiriNum, qint16(1));
            // Ticket 1 is issued first at the first stop; from the second
            // stop on it pays the flat fare.
            QCOMPARE(r.route.records[i].fares[0], qint16(i == 0 ? 0 : 210));
            QCOMPARE(r.route.records[i].fares[1], qint16(0));
        }
        // Per stop the same feed needs 60 numbers.
        MemorySource again = lineFeed(60, 210);
        // A fresh feed with the same content, so only the ticket mode differs from the import
        // above.
        QVERIFY(!importFrom(again, QStringLiteral("T")).ok);
    }

    // Fares A, B and C cost 100, 200 and 300, so the resulting price tells which rule was taken.
    // Rules naming the trip's route R go before those without a route, and among rules of the same
    // kind the first one holds.
    void rulePrecedence_data()
    {
        QTest::addColumn<QByteArray>("rules");
        QTest::addColumn<int>("fare");
        const QByteArray head = "fare_id,route_id,origin_id,destination_id\n";
        QTest::newRow("zone pair") << head + "A,,Z1,Z2\n" << 100;
        QTest::newRow("route wins over zones without route") << head + "A,,Z1,Z2\nB,R,,\n" << 200;
        QTest::newRow("route and zones win over route alone") << head + "B,R,,\nC,R,Z1,Z2\n" << 300;
        QTest::newRow("other route ignored") << head + "A,,Z1,Z2\nC,X,Z1,Z2\n" << 100;
        // The empty destination matches any zone, so the rule holds for Z1 to Z2 as well.
        QTest::newRow("origin only") << head + "B,,Z1,\n" << 200;
        QTest::newRow("first of equal rules") << head + "A,,Z1,Z2\nB,,Z1,Z2\n" << 100;
        // The rule runs from Z2 to Z1 and the trip the other way. Rules are not turned round, so
        // the fare is missing and written as -1.
        QTest::newRow("none") << head + "A,,Z2,Z1\n" << -1;
    }
    // A trip of two stops has a single fare, from Z1 to Z2, found at the second stop for ticket 1.
    // A missing fare is no error here: ok must hold in the -1 case too.
    void rulePrecedence()
    {
        QFETCH(QByteArray, rules);
        QFETCH(int, fare);
        MemorySource source = lineFeed(2);
        // Both fare files are replaced together, since the rules name fares that the ones from
        // lineFeed() do not have.
        source.files.insert(QStringLiteral("fare_attributes.txt"), "fare_id,price\nA,100\nB,200\nC,300\n");
        source.files.insert(QStringLiteral("fare_rules.txt"), rules);
        const Imported r = importFrom(source, QStringLiteral("T"));
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        QCOMPARE(int(r.route.records[1].fares[0]), fare);
    }

    // Of the rules that came twice with another price, or name a fare that
    // does not exist, only those the imported trip looks at are named; the
    // others are counted in one line.
    void warnsOnlyAboutTheRulesOfTheTrip()
    {
        MemorySource source = lineFeed(2);
        source.files.insert(QStringLiteral("fare_attributes.txt"), "fare_id,price\nA,100\nB,200\n");
        source.files.insert(QStringLiteral("fare_rules.txt"),
                            "fare_id,route_id,origin_id,destination_id\n"
                            "A,R2,Z1,Z2\n"
                            "B,R2,Z1,Z2\n" // another route's rule again
                            "A,R,Z1,Z2\n"
                            "B,R,Z1,Z2\n" // the trip's rule again
                            "X,R,Z1,Z2\n" // the trip's rule with no fare
                            "X,R2,Z7,Z8\n"
                            "B,,Z1,Z2\n"
                            "A,,Z1,Z2\n"); // looked at only when the route's own rule is missing
        const Imported r = importFrom(source, QStringLiteral("T"));
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        // The first rule of route R, fare A, stays in force in spite of the later ones.
        QCOMPARE(r.route.records[1].fares[0], qint16(100));
        // Keeps only the warnings that begin with this file name, so warnings about other things
        // do not disturb the comparison.
        QCOMPARE(r.problems.warnings.filter(QRegularExpression(QStringLiteral("^fare_rules.txt"))),
                 (QStringList{u("fare_rules.txt line 5: a rule for route \"R\" from \"Z1\" to \"Z2\" came earlier "
                                "with another price (100); the earlier one holds"),
                              u("fare_rules.txt line 6: fare X is not in fare_attributes.txt; the rule is left out"),
                              u("fare_rules.txt: 3 rules that this trip does not use are left out or came earlier "
                                "with another price")}));
    }

    // A rule of another route counts as coming again only with that route:
    // other routes' rules of the same zones, one after the other and
    // apart, are each their route's own.
    void countsOtherRoutesRulesEachByItsRoute()
    {
        MemorySource source = lineFeed(2);
        source.files.insert(QStringLiteral("fare_attributes.txt"), "fare_id,price\nA,100\nB,200\n");
        source.files.insert(QStringLiteral("fare_rules.txt"),
                            "fare_id,route_id,origin_id,destination_id\n"
                            "A,R,Z1,Z2\n"
                            "A,R2,Z1,Z2\n"
                            "B,R3,Z1,Z2\n"  // another route: not again
                            "B,R2,Z1,Z2\n"  // R2 again, another price
                            "A,R3,Z1,Z2\n"  // R3 again, another price
                            "B,R3,Z1,Z2\n"  // R3 again, its first price
                            "A,R22,Z1,Z2\n" // a route that begins as R2 does
                            "B,R,Z1,Z2\n"); // the trip's own rule again
        const Imported r = importFrom(source, QStringLiteral("T"));
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        QCOMPARE(r.problems.warnings.filter(QRegularExpression(QStringLiteral("^fare_rules.txt"))),
                 (QStringList{u("fare_rules.txt line 9: a rule for route \"R\" from \"Z1\" to \"Z2\" came earlier "
                                "with another price (100); the earlier one holds"),
                              u("fare_rules.txt: 2 rules that this trip does not use are left out or came earlier "
                                "with another price")}));
    }

    // Runs a good import, keeps the bytes of its files, then runs a failing one with the same
    // number into the same folder. The second run would overwrite those files if it wrote before
    // it had checked everything.
    void importWritesBothFilesOrNeither()
    {
        const QString outDir = m_dir.filePath(QStringLiteral("out"));
        const QString feed = kFixture + QStringLiteral("/feed");
        QString out;
        QString err;
        // The number is given as 00012, but the files are named after 12, the same name that route
        // setting looks for.
        QCOMPARE(cli({QStringLiteral("import"), feed, QStringLiteral("--trip"), QStringLiteral("T101"),
                      QStringLiteral("--route-number"), QStringLiteral("00012"), QStringLiteral("-o"), outDir,
                      QStringLiteral("--ticket-per-stop")},
                     &out, &err),
                 kGood);
        QVERIFY2(out.contains(QStringLiteral("5 stops, 5 ticket numbers")), qPrintable(out + err));
        const QByteArray hy3 = test::readFile(outDir + QStringLiteral("/12.hy3"));
        const QByteArray csv = test::readFile(outDir + QStringLiteral("/12tp.csv"));
        QCOMPARE(hy3::parse(hy3).count, qint16(5));
        QVERIFY(csv.endsWith("\",1,1\r\n"));
        // One line for each announcement, and the trip has five: the welcome and four later stops.
        QCOMPARE(csv.count("\r\n"), 5);
        QVERIFY(cp932::decode(csv).contains(u("次は、終点、北町です。")));
        // The names file is compared as UTF-8, unlike the announcement file, which is CP932: the
        // names may be in scripts that CP932 cannot hold.
        QVERIFY(test::readFile(outDir + QStringLiteral("/12-names.csv")).contains(u("1,en,Ekimae").toUtf8()));

        // A failing import leaves both files as they were.
        MemorySource big = lineFeed(52);
        const QString bigDir = m_dir.filePath(QStringLiteral("big"));
        QDir().mkpath(bigDir);
        // The command reads from disk, so the feed in memory is written out as a folder first.
        for (auto it = big.files.cbegin(); it != big.files.cend(); ++it)
            QVERIFY(test::writeFile(bigDir + QLatin1Char('/') + it.key(), it.value()));
        // No ticket mode is given, and the import fails as it does with a ticket per stop, because
        // 52 stops need more than 50 numbers.
        QCOMPARE(cli({QStringLiteral("import"), bigDir, QStringLiteral("--pattern"), QStringLiteral("1"),
                      QStringLiteral("--route-number"), QStringLiteral("12"), QStringLiteral("-o"), outDir},
                     &out, &err),
                 kBadData);
        QVERIFY(err.contains(QStringLiteral("--merge-equal-fares")));
        QCOMPARE(test::readFile(outDir + QStringLiteral("/12.hy3")), hy3);
        QCOMPARE(test::readFile(outDir + QStringLiteral("/12tp.csv")), csv);
        // The route's files, its times file, its names file and its area
        // file, nothing left beside them.
        QCOMPARE(QDir(outDir).entryList(QDir::Files | QDir::Hidden).size(), 5);
        QVERIFY(QFile::exists(outDir + QStringLiteral("/12-names.csv")));
        // The fixture's made-up names are in no one area.
        QCOMPARE(readAreaFile(outDir + QStringLiteral("/area.txt")), QString());
    }

    // Tries both sources of the area: the agency's address through the command line, then the stop
    // names through routeArea() on a feed that has nothing but stops.
    void importWritesTheAreaOfThePlaceNames()
    {
        // The agency's address names the municipality.
        const QString feedDir = m_dir.filePath(QStringLiteral("feed-with-address"));
        QDir().mkpath(feedDir);
        // Works on a copy, so that the address can be added without changing the fixture that the
        // other tests read.
        for (const QString &name : QDir(kFixture + QStringLiteral("/feed")).entryList(QDir::Files))
            QVERIFY(QFile::copy(kFixture + QStringLiteral("/feed/") + name, feedDir + QLatin1Char('/') + name));
        QVERIFY(test::writeFile(feedDir + QStringLiteral("/agency_jp.txt"),
                                u("agency_id,agency_official_name,agency_zip_number,agency_address\r\n"
                                  "A1,テスト交通株式会社,0500083,北海道室蘭市東町2丁目\r\n")
                                    .toUtf8()));
        const QString outDir = m_dir.filePath(QStringLiteral("area"));
        QString out;
        QString err;
        QCOMPARE(cli({QStringLiteral("import"), feedDir, QStringLiteral("--pattern"), QStringLiteral("1"),
                      QStringLiteral("--route-number"), QStringLiteral("7"), QStringLiteral("-o"), outDir},
                     &out, &err),
                 kGood);
        // Only prefecture and municipality are kept from the address; the district and block after
        // 室蘭市 are dropped.
        QCOMPARE(readAreaFile(outDir + QStringLiteral("/area.txt")), u("北海道室蘭市"));
        // The user is also told where the area came from, since one taken from stop names is a
        // guess.
        QVERIFY2(out.contains(u("北海道室蘭市, from the agency's address")), qPrintable(out));

        // Without an address, the stop names tell: most are towns of Akita.
        Feed feed;
        feed.stops = {{QStringLiteral("1"), u("新屋日吉町"), {}, {}, {}, -1},
                      {QStringLiteral("2"), u("勝平交番前"), {}, {}, {}, -1},
                      {QStringLiteral("3"), u("土崎駅前"), {}, {}, {}, -1},
                      {QStringLiteral("4"), u("御野場団地"), {}, {}, {}, -1},
                      {QStringLiteral("5"), u("秋田駅西口"), {}, {}, {}, -1}};
        QString from;
        // Only the prefecture is pinned, so a more exact answer within it passes as well.
        QVERIFY(routeArea(feed, PlaceNames::builtIn(), &from).startsWith(u("秋田県")));
        QCOMPARE(from, QStringLiteral("the stop names"));
    }

    // The areas that an import reads in place answer as the full place
    // names do: the same prefectures, addresses and guesses.
    void builtInAreasAnswerAsThePlaceNames()
    {
        // The two tables are compared with each other and not with fixed answers, so a change of
        // the place data does not break the test as long as both follow it.
        const PlaceNames &full = PlaceNames::builtIn();
        const PlaceNames &areas = builtInPlaceAreas();
        QCOMPARE(areas.prefectures(), full.prefectures());
        // Besides full addresses this has a prefecture alone, a city without its ward and a city
        // without its prefecture, where the two are more likely to part.
        for (const char *address : {"北海道室蘭市東町2丁目", "北海道札幌市", "熊本県熊本市中央区", "秋田県", "東京都千代田区丸の内",
                                    "沖縄県那覇市", "室蘭市"})
            QCOMPARE(areas.normalArea(u(address)), full.normalArea(u(address)));
        // The last two lists are names found in many towns and no names at all; where there is no
        // clear answer, both tables must still say the same.
        const QList<QStringList> routes{
            {u("新屋日吉町"), u("勝平交番前"), u("土崎駅前"), u("御野場団地"), u("秋田駅西口")},
            {u("熊本駅前"), u("水前寺公園前"), u("健軍団地"), u("子飼橋"), u("八景水谷中央")},
            {u("中島町"), u("東町2丁目"), u("輪西"), u("母恋南町")},
            {u("本町"), u("駅前"), u("市民病院前")},
            {}};
        for (const QStringList &names : routes)
            QCOMPARE(areas.guessArea(names), full.guessArea(names));
    }

    // Takes the written files through the readers that the board uses, so a difference between
    // writer and reader shows here even when each agrees with its own tests. Pattern 2 is the
    // branch, which has both a missing fare and a character outside CP932.
    void writtenRouteLoadsOnTheBoard()
    {
        // The files as route setting reads them: the fare table and the
        // announcement table.
        const QString outDir = m_dir.filePath(QStringLiteral("board"));
        QCOMPARE(cli({QStringLiteral("import"), kFixture + QStringLiteral("/feed"), QStringLiteral("--pattern"),
                      QStringLiteral("2"), QStringLiteral("--route-number"), QStringLiteral("31"), QStringLiteral("-o"),
                      outDir}),
                 kGood);
        RecordingMessageService messages;
        FareTable table;
        RouteState route;
        // Given with a leading zero, while the file is 31.hy3; the section below has to be smaller
        // than the four records.
        route.RouteText = QStringLiteral("031");
        route.SectionNo = 1;
        QVERIFY(ReadFareFile(outDir, route, table));
        QVERIFY(messages.messages().empty());
        QCOMPARE(route.RowCount, qint16(4));
        QCOMPARE(table.row(3).Chimei, u("中央公園"));
        QCOMPARE(table.row(4).SeiriNum, qint16(4));
        // The missing fare reaches the board as -1 and is not turned into 0, which would look like
        // a free ride.
        QCOMPARE(table.row(4).Fare[0], qint16(-1));
        QCOMPARE(table.row(4).Fare[1], qint16(230));

        TapeTable tape;
        QCOMPARE(loadTapeData(test::readFile(tapeFilePath(outDir + QLatin1Char('/'), QStringLiteral("31"))), tape),
                 TapeLoadError::None);
        QCOMPARE(tape.TapeCount, 4);
        // The headsign is spoken from its written form, so the lost character shows as "?"; the
        // last stop has a reading in kana and comes through whole.
        QCOMPARE(tape.entry(1)->TapeText, u("ご乗車ありがとうございます。このバスは、?野台行きです。"));
        QCOMPARE(tape.entry(1)->TapeDataStep, qint16(0));
        QCOMPARE(*tape.entry(4), (TapeEntry{u("次は、終点、よしのだいです。"), 1, 1}));

        // The times file names the stops as the board shows them (𠮷 is
        // not in CP932), route 31 from its first stop.
        QString why;
        // An empty result means that the file could not be parsed, and why then holds the reason,
        // which the next check prints.
        const std::optional<trip::TripTimes> times =
            trip::parse(test::readFile(outDir + QStringLiteral("/31times.csv")), why);
        QVERIFY2(times, qPrintable(why));
        QCOMPARE(times->route, QStringLiteral("31"));
        QCOMPARE(times->section, 1);
        QCOMPARE(times->stops.size(), size_t(4));
        // Rows are compared through the row number stored with each stop, so this catches both a
        // wrong name and a wrong row.
        for (const trip::TimedStop &s : times->stops)
            QCOMPARE(s.stop, table.row(s.row).Chimei);
        QCOMPARE(trip::timeText(times->stops.back().arrival), QStringLiteral("09:15:00"));
    }

    // Times the feed leaves out are worked out between the known ones:
    // by shape_dist_traveled where the stops on the way have it, otherwise
    // evenly; one of arrival and departure stands for both.
    void timesOfTheTrip_data()
    {
        // Stops S1 to S4 must appear in every case, as the stops and fares come from lineFeed(4).
        // An empty expected list means that no times may be given at all.
        QTest::addColumn<QByteArray>("rows");      // trip_id,stop_id,stop_sequence,arrival,departure,distance
        QTest::addColumn<QStringList>("expected"); // arrival departure interpolated
        QTest::addColumn<QString>("warning");
        // Hours run on past 24 for a trip that goes over midnight and must not wrap to 00. Stop 3
        // has only an arrival and stop 4 only a departure; each is used for both and does not
        // count as interpolated.
        QTest::newRow("all given, past midnight") << QByteArray(
            "T,S1,1,24:58:00,24:58:00,\nT,S2,2,25:01:00,25:01:30,\nT,S3,3,25:04:00,,\nT,S4,4,,25:06:00,\n")
                                                  << QStringList{u("24:58:00 24:58:00 0"), u("25:01:00 25:01:30 0"),
                                                                 u("25:04:00 25:04:00 0"), u("25:06:00 25:06:00 0")}
                                                  << QString();
        // Without distances the six minutes are split evenly over three legs, two minutes each.
        QTest::newRow("evenly") << QByteArray(
            "T,S1,1,07:00:00,07:00:00,\nT,S2,2,,,\nT,S3,3,,,\nT,S4,4,07:06:00,07:06:00,\n")
                                << QStringList{u("07:00:00 07:00:00 0"), u("07:02:00 07:02:00 1"),
                                               u("07:04:00 07:04:00 1"), u("07:06:00 07:06:00 0")}
                                << QStringLiteral("no times at 2 stops");
        // Ten minutes over a distance of 1000: at 100 one minute has passed, at 400 four. An even
        // split would give 07:03:20 at stop 2.
        QTest::newRow("by distance") << QByteArray(
            "T,S1,1,07:00:00,07:00:00,0\nT,S2,2,,,100\nT,S3,3,,,400\nT,S4,4,07:10:00,07:10:00,1000\n")
                                     << QStringList{u("07:00:00 07:00:00 0"), u("07:01:00 07:01:00 1"),
                                                    u("07:04:00 07:04:00 1"), u("07:10:00 07:10:00 0")}
                                     << QStringLiteral("no times at 2 stops");
        // A time that is not HH:MM:SS is not given, and counted each time
        // it stands, also where arrival and departure give the same text.
        QTest::newRow("one bad time as both") << QByteArray(
            "T,S1,1,07:00:00,07:00:00,\nT,S2,2,7h,7h,\nT,S3,3,07:04:00,07:04:00,\nT,S4,4,07:06:00,07:06:00,\n")
                                              << QStringList{u("07:00:00 07:00:00 0"), u("07:02:00 07:02:00 1"),
                                                             u("07:04:00 07:04:00 0"), u("07:06:00 07:06:00 0")}
                                              << QStringLiteral("stop_times.txt: 2 times are not HH:MM:SS");
        // The three are 7h, 7h1 and 7:4. Stop 2 has no usable time left and is interpolated, while
        // stop 3 still has its arrival, which stands for both.
        QTest::newRow("bad times, each its own") << QByteArray(
            "T,S1,1,07:00:00,07:00:00,\nT,S2,2,7h,7h1,\nT,S3,3,07:04:00,7:4,\nT,S4,4,07:06:00,07:06:00,\n")
                                                 << QStringList{u("07:00:00 07:00:00 0"), u("07:02:00 07:02:00 1"),
                                                                u("07:04:00 07:04:00 0"), u("07:06:00 07:06:00 0")}
                                                 << QStringLiteral("stop_times.txt: 3 times are not HH:MM:SS");
        // Only the x is counted. The repeated time at stop 2 is valid, so its repetition must not
        // add to the count.
        QTest::newRow("the same time twice, a bad one beside a good one") << QByteArray(
            "T,S1,1,07:00:00,07:00:00,\nT,S2,2,07:01:00,07:01:00,\nT,S3,3,x,07:04:00,\nT,S4,4,07:06:00,07:06:00,\n")
                                                 << QStringList{u("07:00:00 07:00:00 0"), u("07:01:00 07:01:00 0"),
                                                                u("07:04:00 07:04:00 0"), u("07:06:00 07:06:00 0")}
                                                 << QStringLiteral("stop_times.txt: 1 times are not HH:MM:SS");
        // Times are worked out between two known ones, and before stop 2 there is none, so the
        // whole list is dropped instead of starting in the middle of the trip.
        QTest::newRow("no time at the first stop")
            << QByteArray("T,S1,1,,,\nT,S2,2,07:02:00,07:02:00,\nT,S3,3,,,\nT,S4,4,07:06:00,07:06:00,\n")
            << QStringList() << QStringLiteral("no time at its first stop: no times file written");
        // The arrival at stop 2, 06:59:00, is earlier than the departure from stop 1 at 07:00:00.
        // The later departure at stop 2 does not make up for it.
        QTest::newRow("going back") << QByteArray(
            "T,S1,1,07:00:00,07:00:00,\nT,S2,2,06:59:00,07:02:00,\nT,S3,3,,,\nT,S4,4,07:06:00,07:06:00,\n")
                                    << QStringList()
                                    << QStringLiteral("stop 2 \"Stop2\" (06:59:00) is before the one before it");
    }
    // Replaces only stop_times.txt, with a header that adds the time and distance columns. Bad
    // times must not stop the import: ok is required in every case, and the trouble is a warning.
    void timesOfTheTrip()
    {
        QFETCH(QByteArray, rows);
        QFETCH(QStringList, expected);
        QFETCH(QString, warning);
        MemorySource source = lineFeed(4);
        source.files.insert(QStringLiteral("stop_times.txt"),
                            "trip_id,stop_id,stop_sequence,arrival_time,departure_time,shape_dist_traveled\n" + rows);
        const Imported r = importFrom(source, QStringLiteral("T"));
        QVERIFY2(r.ok, qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
        QStringList got;
        // The third part is 1 for a time that was worked out and 0 for one the feed gave.
        for (const trip::TimedStop &s : r.route.times)
            got << QStringLiteral("%1 %2 %3")
                       .arg(trip::timeText(s.arrival), trip::timeText(s.departure))
                       .arg(int(s.interpolated));
        QCOMPARE(got, expected);
        const QString warnings = r.problems.warnings.join(QLatin1Char('\n'));
        // With no expected text there must be no warning at all; otherwise it is enough that the
        // text appears somewhere among the warnings.
        if (warning.isEmpty())
            QVERIFY2(warnings.isEmpty(), qPrintable(warnings));
        else
            QVERIFY2(warnings.contains(warning), qPrintable(warnings));
    }

    // Apart from the empty call, each argument list is a complete import command with one thing
    // wrong, so the usage result can be traced to that one thing.
    void usage_data()
    {
        QTest::addColumn<QStringList>("args");
        const QString feed = kFixture + QStringLiteral("/feed");
        QTest::newRow("nothing") << QStringList{};
        QTest::newRow("both trip and pattern") << QStringList{QStringLiteral("import"),
                                                              feed,
                                                              QStringLiteral("--trip"),
                                                              QStringLiteral("T101"),
                                                              QStringLiteral("--pattern"),
                                                              QStringLiteral("1"),
                                                              QStringLiteral("--route-number"),
                                                              QStringLiteral("1"),
                                                              QStringLiteral("-o"),
                                                              QStringLiteral("x")};
        QTest::newRow("no route number") << QStringList{QStringLiteral("import"), feed,
                                                        QStringLiteral("--trip"), QStringLiteral("T101"),
                                                        QStringLiteral("-o"),     QStringLiteral("x")};
        // The number becomes part of the file names, so a text that only ends in a digit has to be
        // refused.
        QTest::newRow("route number not digits") << QStringList{QStringLiteral("import"),
                                                                feed,
                                                                QStringLiteral("--trip"),
                                                                QStringLiteral("T101"),
                                                                QStringLiteral("--route-number"),
                                                                QStringLiteral("../1"),
                                                                QStringLiteral("-o"),
                                                                QStringLiteral("x")};
        // Six digits are one too many. The line breaks catch a pattern whose end also matches
        // before a final newline, and the full-width １２ catches a check that accepts digits other
        // than 0 to 9.
        for (const QString &number :
             {QStringLiteral("123456"), QStringLiteral("\n1"), QStringLiteral("1\n\n"), QStringLiteral("１２")})
            QTest::addRow("route number \"%s\"", qPrintable(number)) << QStringList{
                QStringLiteral("import"),         feed,   QStringLiteral("--trip"), QStringLiteral("T101"),
                QStringLiteral("--route-number"), number, QStringLiteral("-o"),     QStringLiteral("x")};
        QTest::newRow("both ticket modes") << QStringList{QStringLiteral("import"),
                                                          feed,
                                                          QStringLiteral("--trip"),
                                                          QStringLiteral("T101"),
                                                          QStringLiteral("--route-number"),
                                                          QStringLiteral("1"),
                                                          QStringLiteral("-o"),
                                                          QStringLiteral("x"),
                                                          QStringLiteral("--ticket-per-stop"),
                                                          QStringLiteral("--merge-equal-fares")};
    }
    // The commands must be refused for their arguments alone; a result of kBadData would mean that
    // the feed had already been looked at.
    void usage()
    {
        QFETCH(QStringList, args);
        QCOMPARE(cli(args), kUsage);
    }

    // These commands are well formed, so the result is kBadData and not kUsage. The fixture has
    // patterns 1 to 3, which makes 4 the first number that does not exist.
    void unknownTripOrPattern()
    {
        const QString feed = kFixture + QStringLiteral("/feed");
        QString err;
        QCOMPARE(cli({QStringLiteral("import"), feed, QStringLiteral("--pattern"), QStringLiteral("4"),
                      QStringLiteral("--route-number"), QStringLiteral("1"), QStringLiteral("-o"),
                      m_dir.filePath(QStringLiteral("none"))},
                     nullptr, &err),
                 kBadData);
        QVERIFY(err.contains(QStringLiteral("no pattern 4")));
        QCOMPARE(cli({QStringLiteral("import"), feed, QStringLiteral("--trip"), QStringLiteral("T999"),
                      QStringLiteral("--route-number"), QStringLiteral("1"), QStringLiteral("-o"),
                      m_dir.filePath(QStringLiteral("none"))},
                     nullptr, &err),
                 kBadData);
        QVERIFY(err.contains(QStringLiteral("no trip T999")));
        // The output folder must not be created when there is nothing to write into it.
        QVERIFY(!QFileInfo::exists(m_dir.filePath(QStringLiteral("none"))));
    }
};

QTEST_GUILESS_MAIN(TestGtfs)
#include "tst_gtfs.moc"
