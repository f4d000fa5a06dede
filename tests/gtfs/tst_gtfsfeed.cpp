// SPDX-License-Identifier: GPL-3.0-or-later
// Reading GTFS feeds: files that cannot be used, huge records and files
// refused where they begin, caps on what is read, and zip files.
#include "gtfs/fieldindex.h"
#include "gtfs/gtfs.h"
#include "gtfscli.h"
#include "support_gtfs.h"
#include "testsupport.h"
#include "zipsource.h"

#include <QDir>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace gtfstest;

// Checks how GTFS feeds are read, from in-memory files, folders and zip archives, and what is said
// when a feed is refused. A slot whose name ends in _data fills a table, and Qt Test runs the slot
// of the same name once for each row; QFETCH names must match the column names. A typical case
// starts from a small good feed, spoils one file, reads it and compares the exact error text.
// Tests that need real files share one temporary directory, which outlives the single test, so the
// paths they write must differ.
class TestGtfsFeed : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void badFeeds_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content"); // empty: the file is removed
        QTest::addColumn<QString>("error");
        QTest::newRow("no stops.txt") << QStringLiteral("stops.txt") << QByteArray()
                                      << QStringLiteral("stops.txt: the feed has no such file");
        QTest::newRow("no fare_rules.txt") << QStringLiteral("fare_rules.txt") << QByteArray()
                                           << QStringLiteral("fare_rules.txt: the feed has no such file");
        QTest::newRow("column missing") << QStringLiteral("stop_times.txt") << QByteArray("trip_id,stop_id\nT,S1\n")
                                        << QStringLiteral("stop_times.txt: no column stop_sequence");
        QTest::newRow("price column missing") << QStringLiteral("fare_attributes.txt") << QByteArray("fare_id\nA\n")
                                              << QStringLiteral("fare_attributes.txt: no column price");
        QTest::newRow("bad sequence") << QStringLiteral("stop_times.txt")
                                      << QByteArray("trip_id,stop_id,stop_sequence\nT,S1,1\nT,S2,x\n")
                                      << QStringLiteral(
                                             "stop_times.txt line 3: stop_sequence \"x\" is not a whole number");
        QTest::newRow("sequence twice") << QStringLiteral("stop_times.txt")
                                        << QByteArray("trip_id,stop_id,stop_sequence\nT,S1,1\nT,S2,1\n")
                                        << QStringLiteral("stop_times.txt line 3: trip T has stop_sequence 1 twice");
        QTest::newRow("unknown stop") << QStringLiteral("stop_times.txt")
                                      << QByteArray("trip_id,stop_id,stop_sequence\nT,S1,1\nT,S9,2\n")
                                      << QStringLiteral("stop_times.txt line 3: stop S9 is not in stops.txt");
        QTest::newRow("stop twice") << QStringLiteral("stops.txt")
                                    << QByteArray("stop_id,stop_name\nS1,A\nS2,B\nS1,C\n")
                                    << QStringLiteral("stops.txt line 4: stop_id S1 appears twice");
        QTest::newRow("trip twice") << QStringLiteral("trips.txt") << QByteArray("route_id,trip_id\nR,T\nR,U\nR,T\n")
                                    << QStringLiteral("trips.txt line 4: trip_id T appears twice");
        QTest::newRow("trips of a route not in routes.txt")
            << QStringLiteral("trips.txt") << QByteArray("route_id,trip_id\nR,T\nX,U\nX,V\n")
            << QStringLiteral("trips.txt line 4: trip V names route X, which routes.txt does not hold");
        // The byte 0x89 can only continue a UTF-8 character, never begin one, so the text is
        // broken at that byte, on the first row after the header.
        QTest::newRow("not UTF-8") << QStringLiteral("stops.txt") << QByteArray("stop_id,stop_name\nS1,\x89\x77\n")
                                   << QStringLiteral("stops.txt line 2: not UTF-8 text");
        // The length has to be given: without it QByteArray would stop at the NUL and the fault
        // would not be in the file. The header takes 18 bytes, the first row 5 and the second 7,
        // which makes 30.
        QTest::newRow("NUL in a stop name")
            << QStringLiteral("stops.txt") << QByteArray("stop_id,stop_name\nS1,A\nS2,B\0C\n", 30)
            << QStringLiteral("stops.txt line 3: a NUL character in the text");
        QTest::newRow("unclosed quote") << QStringLiteral("stops.txt") << QByteArray("stop_id,stop_name\nS1,\"a\n")
                                        << QStringLiteral("stops.txt: line 2: a quoted field is not closed");
        // The content is a UTF-8 byte order mark and nothing else. It is three bytes long, so the
        // test does not take it for a file to remove, and the reader must see that no header is
        // left once the mark is passed over.
        QTest::newRow("empty file") << QStringLiteral("routes.txt") << QByteArray("\xEF\xBB\xBF")
                                    << QStringLiteral("routes.txt: the file is empty (no header line)");
        QTest::newRow("bad price") << QStringLiteral("fare_attributes.txt") << QByteArray("fare_id,price\nA,1.5\n")
                                   << QStringLiteral("fare_attributes.txt line 2: price \"1.5\" of fare A is not a "
                                                     "whole number from 0 to 32767");
        // There are no rows at all here: the header alone must be enough to refuse the file,
        // because trans_id without lang leaves the translations with no language.
        QTest::newRow("older translations without lang")
            << QStringLiteral("translations.txt") << QByteArray("trans_id,translation\n")
            << QStringLiteral("translations.txt: no column lang");
    }
    void badFeeds()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        // The good feed gives every file but the spoiled one, so the error looked for comes from
        // the one change made below. Empty content removes the file; any other content replaces
        // it, or adds it where the feed had none.
        MemorySource source = lineFeed(2);
        if (content.isEmpty())
            source.files.remove(file);
        else
            source.files.insert(file, content);
        const Imported r = importFrom(source, QStringLiteral("T"));
        QVERIFY(!r.ok);
        // Only the presence of the text is asked for, since one fault may bring further errors
        // with it. On a failure all the errors are printed, one to a line.
        QVERIFY2(r.problems.errors.contains(error), qPrintable(r.problems.errors.join(QLatin1Char('\n'))));
    }

    // A file of one huge record, or of nothing but empty fields, is refused
    // where the record begins, naming the file and the line; it is never
    // held whole.
    void hugeRecordsRefusedWhereTheyBegin_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("error");
        // The 8 MiB of commas break both limits, the 1024 fields and the 1 MiB record. The field
        // limit is passed after about a kilobyte, so it is the one that must be named; a reader
        // that first gathered the record would report its length instead.
        QTest::newRow("a line of commas")
            << QStringLiteral("stops.txt") << QByteArray("stop_id,stop_name\nS1,A\n" + QByteArray(8 << 20, ','))
            << QStringLiteral("stops.txt: line 3: more than 1024 fields");
        // This record has only two fields, so the field limit cannot catch it and the length limit
        // has to.
        QTest::newRow("a name of 2 MiB") << QStringLiteral("stops.txt")
                                         << QByteArray("stop_id,stop_name\nS1," + QByteArray(2 << 20, 'x') + "\n")
                                         << QStringLiteral("stops.txt: line 2: a record longer than 1 MiB");
        QTest::newRow("a quoted field never closed")
            << QStringLiteral("stop_times.txt")
            << QByteArray("trip_id,stop_id,stop_sequence\n\"" + QByteArray(3 << 20, '\n'))
            << QStringLiteral("stop_times.txt: line 2: a record longer than 1 MiB");
    }
    // The whole list of errors is compared, not just searched: the refused record must end the
    // reading with one message, and no errors about stops or trips may follow from the file that
    // was cut short.
    void hugeRecordsRefusedWhereTheyBegin()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, content);
        QFETCH(QString, error);
        MemorySource source = lineFeed(2);
        source.files.insert(file, content);
        Feed feed;
        Problems problems;
        QVERIFY(!readFeed(source, feed, problems));
        QCOMPARE(problems.errors, QStringList{error});
    }

    // Rows that are each wrong stop the file after a few errors, not after
    // millions of them.
    void manyBadRowsStopAfterAFew()
    {
        // Each of the 100000 rows begins with a comma, so its stop_id is empty and each would give
        // an error of its own.
        MemorySource source = lineFeed(2);
        source.files.insert(QStringLiteral("stops.txt"), "stop_id,stop_name\n" + QByteArray(",x\n").repeated(100000));
        Feed feed;
        Problems problems;
        QVERIFY(!readFeed(source, feed, problems));
        QCOMPARE(problems.errors.size(), 21);
        QCOMPARE(problems.errors.front(), QStringLiteral("stops.txt line 2: stop_id is empty"));
        QCOMPARE(problems.errors.back(), QStringLiteral("stops.txt: further errors left out"));
    }

    // The text of a file is checked ahead of the rows, a large piece at a
    // time: a fault far ahead is still reported at its own line and after
    // the errors of the rows before it, a character across the end of a
    // piece read is no fault, and a last line without a line break is
    // checked too.
    void textCheckedAheadFindsEachFaultAtItsLine_data()
    {
        QTest::addColumn<QByteArray>("stops");
        QTest::addColumn<QByteArray>("times");
        QTest::addColumn<QStringList>("errors");
        // Rows of three-byte characters beyond several pieces of 256 KiB,
        // so that the ends of the pieces fall inside characters.
        QByteArray names;
        // The rows come to roughly 800 KB, more than three pieces. The run of 0 to 6 letters x
        // changes the row length from one row to the next, so the piece ends do not keep falling
        // at the same place in a row.
        for (int i = 3; i < 30000; ++i)
            names += "S" + QByteArray::number(i) + ",駅前" + QByteArray(i % 7, 'x') + "停留所,Z\n";
        const QByteArray stops = "stop_id,stop_name,zone_id\nS1,A,Z1\nS2,B,Z2\n" + names;
        const QByteArray times = "trip_id,stop_id,stop_sequence\nT,S1,1\nT,Q9,2\nT,S2,3\n";
        // Counts the lines of the whole stops text: one for each generated row, and three for the
        // header, S1 and S2. A row appended after them is therefore on line lines + 1.
        const int lines = int(names.count('\n')) + 3;
        QTest::newRow("all good") << stops << times << QStringList();
        QTest::newRow("a fault far ahead, after another error")
            << stops << times + QByteArray("T,S2,4\n").repeated(40000) + "T,S\xE9\x81,5\nT,S2,6\n"
            << QStringList{QStringLiteral("stop_times.txt line 3: stop Q9 is not in stops.txt"),
                           QStringLiteral("stop_times.txt line 40005: not UTF-8 text")};
        QTest::newRow("a NUL far ahead")
            << stops + QByteArray("S0,\0,Z\n", 7) << times
            << QStringList{QStringLiteral("stops.txt line %1: a NUL character in the text").arg(lines + 1)};
        // The file ends two bytes into a three-byte character, with no line break after it. A
        // check that waited for more bytes or for the end of the line would let this pass.
        QTest::newRow("a last line without its line break")
            << stops + "S0,\xE3\x81" << times
            << QStringList{QStringLiteral("stops.txt line %1: not UTF-8 text").arg(lines + 1)};
    }
    void textCheckedAheadFindsEachFaultAtItsLine()
    {
        QFETCH(QByteArray, stops);
        QFETCH(QByteArray, times);
        QFETCH(QStringList, errors);
        MemorySource source = lineFeed(2);
        source.files.insert(QStringLiteral("stops.txt"), stops);
        source.files.insert(QStringLiteral("stop_times.txt"), times);
        Feed feed;
        Problems problems;
        // The result is not looked at because no row of the table gives a feed without errors:
        // even the good text is paired with stop times that name the unknown stop Q9.
        readFeed(source, feed, problems);
        // An empty list stands for good text, which leaves just the unknown stop of the stop
        // times. Where stops.txt itself is at fault, that error is not expected, as the stop times
        // are not reached.
        if (errors.isEmpty())
            errors.append(QStringLiteral("stop_times.txt line 3: stop Q9 is not in stops.txt"));
        QCOMPARE(problems.errors, errors);
    }

    // Ids are found by all their bytes, through the index's growth: ids that
    // differ only past their first eight bytes or in their length, the
    // empty id, an id given twice (the first number stays) and ids never
    // given.
    void idsFoundByAllTheirBytes()
    {
        std::vector<QByteArray> ids;
        // The ids share their first 11 bytes, so comparing or hashing only the first eight would
        // make them all alike. Each number is added twice, the second time with a NUL at the end,
        // so that the pair differs only in length. With the empty id this makes 10001 entries,
        // enough to make the index grow.
        for (int i = 0; i < 5000; ++i) {
            ids.push_back("1_10000000_" + QByteArray::number(i));
            ids.push_back("1_10000000_" + QByteArray::number(i) + '\0');
        }
        ids.push_back(QByteArray());
        FieldIndex index;
        for (size_t i = 0; i < ids.size(); ++i)
            QVERIFY(index.insert(ids[i], int(i)));
        // Entry 7 is the number 3 with its NUL. The second insert must be refused and leave the
        // value 7 in place, which the loop below confirms when it reads all the values back.
        QVERIFY(!index.insert(ids[7], 1));
        for (size_t i = 0; i < ids.size(); ++i)
            QCOMPARE(index.value(ids[i]), int(i));
        QVERIFY(index.contains(QByteArrayView()));
        // A miss gives -1, which no inserted id has as its value. The three ids tried are one
        // number past the last, the common start alone, and an id that differs in its first byte.
        QCOMPARE(index.value("1_10000000_5000"), -1);
        QCOMPARE(index.value("1_10000000_"), -1);
        QCOMPARE(index.value("2_10000000_1"), -1);
        // The second argument carries the hash of another field, so two fields can be hashed as a
        // pair. The same letters split in another place, ab with c against a with bc, must not
        // give the same hash.
        QVERIFY(fieldHash("ab", fieldHash("c")) != fieldHash("a", fieldHash("bc")));
    }

    // Fields compared eight bytes at a time are equal only when every byte
    // and the length are: a byte changed at each place of every length up
    // to five words, and one field the start of the other.
    void fieldsComparedByEveryByte()
    {
        // Lengths from 0 to 40 cover no words, whole words, and each possible number of bytes left
        // over after the last whole word.
        for (int n = 0; n <= 40; ++n) {
            QByteArray a(n, 'x');
            for (int i = 0; i < n; ++i)
                a[i] = char('a' + i % 26);
            const QByteArray same = a;
            QVERIFY(sameBytes(a, same));
            QVERIFY(!sameBytes(a, a + 'y'));
            QVERIFY(!sameBytes(a + 'y', a));
            for (int i = 0; i < n; ++i) {
                QByteArray other = a;
                // Flips a single bit, so the byte is sure to differ while the length and all the
                // other bytes stay the same.
                other[i] = char(other[i] ^ 0x40);
                QVERIFY2(!sameBytes(a, other), qPrintable(QStringLiteral("%1 bytes, byte %2").arg(n).arg(i)));
            }
        }
    }

    void capsRefuseLargeFiles()
    {
        MemorySource source = lineFeed(2);
        // The first cap is for one file and the second for all files together. With 40 bytes for a
        // file and 1 MiB in total, only the cap on the single file can be what refuses stops.txt.
        source.setCaps(40, 1 << 20);
        Feed feed;
        Problems problems;
        QVERIFY(!readFeed(source, feed, problems));
        QVERIFY2(problems.errors.contains(QStringLiteral("stops.txt: larger than 40 bytes")),
                 qPrintable(problems.errors.join(QLatin1Char('\n'))));
        // The total of all files is capped too: what stops.txt used is gone.
        MemorySource total = lineFeed(2);
        const qint64 stopsSize = total.files.value(QStringLiteral("stops.txt")).size();
        // The file cap is now wide and the total leaves 5 bytes once stops.txt is read. routes.txt
        // is the next to be charged, and the message names the room that was left, 5 bytes, not
        // the total.
        total.setCaps(1 << 20, stopsSize + 5);
        problems = {};
        QVERIFY(!readFeed(total, feed, problems));
        QCOMPARE(problems.errors, QStringList{QStringLiteral("routes.txt: larger than 5 bytes")});
    }

    // The agency and the stops are read beside the routes and the trips
    // where the source can: what is read and said is what reading them one
    // after the other gives, faults in either or both, and within the caps.
    void placesReadBesideRoutesGiveTheSame_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("rowsAfter"); // appended to file
        QTest::addColumn<QString>("file2");
        QTest::addColumn<QByteArray>("rowsAfter2");
        // A negative value asks the test to work out a cap from the sizes of the files, which are
        // not known when the table is filled.
        QTest::addColumn<qint64>("totalCap"); // 0: none but the usual
        const QString stops = QStringLiteral("stops.txt");
        const QString trips = QStringLiteral("trips.txt");
        const QString routes = QStringLiteral("routes.txt");
        const QString agency = QStringLiteral("agency.txt");
        QTest::newRow("as it is") << stops << QByteArray() << trips << QByteArray() << qint64(0);
        QTest::newRow("a stop twice") << stops << QByteArray("EKI_1,,駅前,,35.0,135.0,Z1,0,S_EKI,\n") << trips
                                      << QByteArray() << qint64(0);
        QTest::newRow("a stop twice and a route unknown")
            << stops << QByteArray("EKI_1,,駅前,,35.0,135.0,Z1,0,S_EKI,\n") << trips
            << QByteArray("R9,WD,T901,北町,0\n") << qint64(0);
        QTest::newRow("a parent unknown and a trip twice")
            << stops << QByteArray("EKI_9,,駅前,,35.0,135.0,Z1,0,S_NONE,\n") << trips
            << QByteArray("R1,WD,T101,北町,0\n") << qint64(0);
        QTest::newRow("an agency not UTF-8 and a route twice")
            << agency << QByteArray("A2,\xE3\x81,https://example.invalid/,Asia/Tokyo,ja\n") << routes
            << QByteArray("R1,A1,1,x,3\n") << qint64(0);
        QTest::newRow("a route twice") << routes << QByteArray("R1,A1,1,x,3\n") << trips << QByteArray()
                                       << qint64(0);
        QTest::newRow("trips beyond the total cap") << stops << QByteArray() << trips << QByteArray() << qint64(-1);
    }
    void placesReadBesideRoutesGiveTheSame()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, rowsAfter);
        QFETCH(QString, file2);
        QFETCH(QByteArray, rowsAfter2);
        QFETCH(qint64, totalCap);
        // The same files, read one after the other.
        struct OneAtATime : MemorySource
        {
            std::unique_ptr<FeedSource> beside() const override { return nullptr; }
        };
        MemorySource source = fixture();
        source.files[file] += rowsAfter;
        source.files[file2] += rowsAfter2;
        // The cap is the size of the three files read before the trips plus 10 bytes, so trips.txt
        // is the first that does not fit. It is worked out after the rows are appended, so that
        // they are counted too.
        if (totalCap < 0) {
            qint64 before = 0;
            for (const char *name : {"agency.txt", "stops.txt", "routes.txt"})
                before += source.files.value(QString::fromLatin1(name)).size();
            source.setCaps(1 << 20, before + 10);
        }
        // Makes sure the source really offers a second reader. Without one both reads would go one
        // file after the other, and the comparison would prove nothing.
        QVERIFY(source.beside());
        // Gets the same files and caps but gives no second source, so its result is the measure
        // for the other. No expected errors are written in the table; the two reads only have to
        // agree, in the order of the messages as well.
        OneAtATime inTurn;
        inTurn.files = source.files;
        inTurn.setCaps(source.fileCap(), source.totalCap());
        Feed beside;
        Feed after;
        Problems besideSaid;
        Problems afterSaid;
        const bool read = readFeed(source, beside, besideSaid);
        QCOMPARE(read, readFeed(inTurn, after, afterSaid));
        QCOMPARE(besideSaid.errors, afterSaid.errors);
        QCOMPARE(besideSaid.warnings, afterSaid.warnings);
        // What is left to read of the feed counts only for a feed read.
        if (read)
            QCOMPARE(source.used(), inTurn.used());
        QCOMPARE(beside.stops.size(), after.stops.size());
        QCOMPARE(beside.trips.size(), after.trips.size());
        QCOMPARE(beside.patterns.size(), after.patterns.size());
        QCOMPARE(beside.agencyAddress, after.agencyAddress);
        QCOMPARE(beside.soleAgencyName, after.soleAgencyName);
    }

    // carnea-gtfs import reads the fare files ahead for the route it guesses;
    // what it writes and says is what reading them after the stop times
    // gives, for the route guessed, for another route's pattern, and when
    // the fare rules hold a fault.
    void fareFilesReadAheadGiveTheSame_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("trip");
        QTest::addColumn<QByteArray>("rulesAfter");      // appended to fare_rules.txt
        QTest::addColumn<QByteArray>("attributesAfter"); // appended to fare_attributes.txt
        // The option is what the command line is given, and the trip is what the direct import is
        // given. Both must lead to the same pattern: pattern 3 goes with trip T201, as it does in
        // the zip test.
        QTest::newRow("the route guessed") << QStringLiteral("--trip") << QStringLiteral("T101")
                                           << QStringLiteral("T101") << QByteArray() << QByteArray();
        QTest::newRow("another route's pattern") << QStringLiteral("--pattern") << QStringLiteral("3")
                                                 << QStringLiteral("T201") << QByteArray() << QByteArray();
        QTest::newRow("a fault in the fare rules")
            << QStringLiteral("--trip") << QStringLiteral("T101") << QStringLiteral("T101")
            << QByteArray("F1,R1,\xE3\x81,Z2\n") << QByteArray();
        QTest::newRow("a rule left out") << QStringLiteral("--trip") << QStringLiteral("T101") << QStringLiteral("T101")
                                         << QByteArray("NOFARE,R1,Z1,Z2\n") << QByteArray();
        QTest::newRow("a rule with contains_id")
            << QStringLiteral("--trip") << QStringLiteral("T101") << QStringLiteral("T101")
            << QByteArray("F170,R1,Z1,Z2,Z3\n") << QByteArray();
        // fare_attributes.txt is read before the route is known.
        QTest::newRow("a bad price") << QStringLiteral("--trip") << QStringLiteral("T101") << QStringLiteral("T101")
                                     << QByteArray() << QByteArray("FBAD,1.5,JPY,0,0,\n");
        QTest::newRow("a fare_id twice, another route's pattern")
            << QStringLiteral("--pattern") << QStringLiteral("3") << QStringLiteral("T201") << QByteArray()
            << QByteArray("F170,170,JPY,0,0,\n");
        QTest::newRow("a fare not UTF-8")
            << QStringLiteral("--trip") << QStringLiteral("T101") << QStringLiteral("T101") << QByteArray()
            << QByteArray("F\xE3\x81,170,JPY,0,0,\n");
    }
    void fareFilesReadAheadGiveTheSame()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QFETCH(QString, trip);
        QFETCH(QByteArray, rulesAfter);
        QFETCH(QByteArray, attributesAfter);
        MemorySource source = fixture();
        source.files[QStringLiteral("fare_rules.txt")] += rulesAfter;
        source.files[QStringLiteral("fare_attributes.txt")] += attributesAfter;
        // The name of the row becomes part of the folder name. This keeps the rows apart in the
        // shared directory, but a row name must then hold no character that a file name cannot
        // have, such as a slash.
        const QString feedDir = m_dir.filePath(QStringLiteral("ahead-") + QString::fromLatin1(QTest::currentDataTag()));
        QVERIFY(QDir().mkpath(feedDir));
        for (auto it = source.files.cbegin(); it != source.files.cend(); ++it)
            QVERIFY(test::writeFile(feedDir + QLatin1Char('/') + it.key(), it.value()));
        // The direct import from memory gives the expected route and messages, while the command
        // line reads the same bytes from the folder written above.
        const Imported direct = importFrom(source, trip);
        const QString outDir = feedDir + QStringLiteral("-out");
        QString err;
        const int rc = cli({QStringLiteral("import"), feedDir, option, value, QStringLiteral("--route-number"),
                            QStringLiteral("7"), QStringLiteral("-o"), outDir},
                           nullptr, &err);
        // Rebuilds what the tool should print, the warnings before the errors, each with the
        // tool's name and the feed's path. The lists are compared whole, so a message lost,
        // doubled or out of order fails the test.
        QStringList said;
        for (const QString &w : direct.problems.warnings)
            said.append(QStringLiteral("carnea-gtfs: %1: warning: %2").arg(feedDir, w));
        for (const QString &e : direct.problems.errors)
            said.append(QStringLiteral("carnea-gtfs: %1: error: %2").arg(feedDir, e));
        QCOMPARE(err.split(QLatin1Char('\n'), Qt::SkipEmptyParts), said);
        // The status and the direct result must agree both ways. Files are compared only after a
        // good import, since a refused one has no route to compare with.
        QCOMPARE(rc == kGood, direct.ok);
        if (direct.ok) {
            QCOMPARE(test::readFile(outDir + QStringLiteral("/7.hy3")), direct.route.hy3);
            QCOMPARE(test::readFile(outDir + QStringLiteral("/7tp.csv")), direct.route.tapeCsv);
        }
    }

    // The prefix is put before the name of each entry, so the second row gives an archive whose
    // files all lie under one folder.
    void zipFeeds_data()
    {
        QTest::addColumn<QString>("prefix");
        QTest::newRow("files at the top") << QString();
        QTest::newRow("files in one folder") << QStringLiteral("feed/");
    }
    // Packs the fixture's files, then lists and imports pattern 3 from the archive. The route
    // written must match, byte for byte, the one imported from memory for trip T201, so the way a
    // feed is packed must not change the result.
    void zipFeeds()
    {
        QFETCH(QString, prefix);
        QList<QPair<QString, QByteArray>> entries;
        const QDir dir(kFixture + QStringLiteral("/feed"));
        for (const QString &name : dir.entryList(QDir::Files))
            entries.append({prefix + name, test::readFile(dir.filePath(name))});
        // The length of the prefix tells the two rows apart: feed0.zip and feed5.zip here, zip0
        // and zip5 for the output.
        const QString path = m_dir.filePath(QStringLiteral("feed%1.zip").arg(prefix.size()));
        QVERIFY(writeZip(path, entries));
        QString out;
        QString err;
        QCOMPARE(cli({QStringLiteral("list"), path}, &out, &err), kGood);
        QVERIFY2(out.contains(u("pattern 3: 駅前 -> 北町, 3 stops")), qPrintable(out + err));
        const QString outDir = m_dir.filePath(QStringLiteral("zip%1").arg(prefix.size()));
        QCOMPARE(cli({QStringLiteral("import"), path, QStringLiteral("--pattern"), QStringLiteral("3"),
                      QStringLiteral("--route-number"), QStringLiteral("7"), QStringLiteral("-o"), outDir},
                     &out, &err),
                 kGood);
        MemorySource source = fixture();
        const Imported direct = importFrom(source, QStringLiteral("T201"));
        QCOMPARE(test::readFile(outDir + QStringLiteral("/7.hy3")), direct.route.hy3);
        QCOMPARE(test::readFile(outDir + QStringLiteral("/7tp.csv")), direct.route.tapeCsv);
    }

    void zipBombRefused()
    {
        // 4 MiB of zeros pack into a few kilobytes; a cap of 1 MiB refuses
        // them without unpacking more than the cap.
        const QString path = m_dir.filePath(QStringLiteral("bomb.zip"));
        QVERIFY(writeZip(path,
                         {{QStringLiteral("stops.txt"), QByteArray(4 << 20, '\0')},
                          {QStringLiteral("routes.txt"), "route_id\nR\n"}}));
        // Shows that the zeros really were packed. Had they been stored as they are, the archive
        // would be over 4 MiB and the test would say nothing about small archives that unpack to a
        // lot.
        QVERIFY(QFileInfo(path).size() < 100000);
        QString error;
        std::unique_ptr<ZipSource> zip = ZipSource::open(path, error);
        QVERIFY2(zip, qPrintable(error));
        // The total of 8 MiB has room for the 4 MiB entry, so it is the cap of 1 MiB on a single
        // file that refuses it.
        zip->setCaps(1 << 20, 8 << 20);
        const FeedFile f = zip->file(QStringLiteral("stops.txt"));
        // An entry refused for its size still counts as present and carries its error with no
        // data, whereas a name the archive does not hold is simply not present. A caller needs
        // both to tell a missing file from one it may not use.
        QVERIFY(f.present);
        QCOMPARE(f.error, QStringLiteral("larger than 1 MiB unpacked"));
        QVERIFY(f.data.isEmpty());
        QVERIFY(!zip->file(QStringLiteral("agency.txt")).present);
        // The refusal of one entry must not spoil the archive: a small one asked for afterwards is
        // still unpacked in full.
        QCOMPARE(zip->file(QStringLiteral("routes.txt")).data, QByteArray("route_id\nR\n"));
    }

    void notAZip()
    {
        const QString path = m_dir.filePath(QStringLiteral("junk.zip"));
        QVERIFY(test::writeFile(path, "not a zip at all"));
        QString err;
        // A feed that cannot be read is bad data (status 1), said in the
        // tools' one form.
        QCOMPARE(cli({QStringLiteral("list"), path}, nullptr, &err), kBadData);
        QVERIFY2(err.startsWith(QStringLiteral("carnea-gtfs: %1: ").arg(path)), qPrintable(err));
        QVERIFY2(err.contains(QStringLiteral("not a zip file")), qPrintable(err));
        // Emptied so that the last check can only be met by what the second run says, about a path
        // where no file was made.
        err.clear();
        QCOMPARE(cli({QStringLiteral("list"), m_dir.filePath(QStringLiteral("none.zip"))}, nullptr, &err), kBadData);
        QVERIFY2(err.contains(QStringLiteral("no such file")), qPrintable(err));
    }
};

// Builds a main function with no GUI, so the tests run without a display. The moc file included
// after it is needed because the class with Q_OBJECT is declared in this source file and not in a
// header.
QTEST_GUILESS_MAIN(TestGtfsFeed)
#include "tst_gtfsfeed.moc"
