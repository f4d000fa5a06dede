// SPDX-License-Identifier: GPL-3.0-or-later
// The times file: times of day past midnight, a file written and read back,
// and files that cannot be played refused with the line that is wrong.
#include "core/trip/triptimes.h"

#include <QRandomGenerator>
#include <QTest>

#include <cstdio>

using namespace carnea::trip;

// Checks the reading and writing of the times file from single times up to whole files. Times are
// seconds from midnight that may run past 24 hours, and parseTime is held against parseOtherTime
// over a large set of inputs. A trip is written by serialize and read back by parse field by
// field, then broken texts are given to parse, which has to return nothing and leave the reason in
// its second argument.
class TestTripTimes : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReadTimesOfDay_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<int>("seconds"); // -1: refused
        QTest::newRow("morning") << QByteArray("07:02:20") << 7 * 3600 + 2 * 60 + 20;
        QTest::newRow("one digit hour") << QByteArray("7:02:20") << 7 * 3600 + 2 * 60 + 20;
        // The hour is not wrapped at 24: this is 90600 s, later than any time of the evening
        // before.
        QTest::newRow("past midnight") << QByteArray("25:10:00") << 25 * 3600 + 600;
        QTest::newRow("midnight") << QByteArray("00:00:00") << 0;
        QTest::newRow("minute 60") << QByteArray("07:60:00") << -1;
        QTest::newRow("second 60") << QByteArray("07:00:60") << -1;
        QTest::newRow("no seconds") << QByteArray("07:00") << -1;
        QTest::newRow("sign") << QByteArray("-1:00:00") << -1;
        QTest::newRow("space") << QByteArray("07: 0:00") << -1;
        QTest::newRow("empty") << QByteArray() << -1;
    }
    void shouldReadTimesOfDay()
    {
        QFETCH(QByteArray, text);
        QFETCH(int, seconds);
        const std::optional<int> v = parseTime(text);
        // No valid time is negative, so -1 can stand for a refusal and one comparison covers both
        // cases.
        QCOMPARE(v.value_or(-1), seconds);
        // Only two-digit hours are written back and compared: "7:02:20" gives the same seconds as
        // "07:02:20", and timeText writes the longer form.
        if (v && text.size() == 8)
            QCOMPARE(timeText(*v), QString::fromLatin1(text));
    }

    // The word-at-a-time reading of HH:MM:SS is the byte-by-byte one: for
    // every time of two-digit fields and for eight bytes at random of
    // digits, colons and the bytes next to them.
    void quickTimesAsTheOthers()
    {
        char text[9] = {};
        for (int v = 0; v < 1000000; ++v) {
            // The six digits of v become the three fields, so 256099 is tried as 25:60:99. Minutes
            // and seconds above 59 are included, and both readers must refuse the same ones.
            std::snprintf(text, sizeof text, "%02d:%02d:%02d", v / 10000, v / 100 % 100, v % 100);
            QCOMPARE(parseTime(QByteArrayView(text, 8)), parseOtherTime(QByteArrayView(text, 8)));
        }
        // There is a zero byte in the middle, so the length has to come from sizeof; a string
        // length would stop there and leave out what follows.
        const char bytes[] = "0123456789:/;\x80\xB0\xBA\x00 \xFF";
        // The fixed seed gives the same sequence in each run, so a failure can be repeated.
        QRandomGenerator random(8);
        for (int round = 0; round < 200000; ++round) {
            // Two bytes in three come from the short set, where the colon stands twice. Even
            // choices from the long list would seldom come near the shape of a time.
            for (int k = 0; k < 8; ++k)
                text[k] = random.bounded(3) ? "09::5"[random.bounded(5)] : bytes[random.bounded(int(sizeof bytes))];
            QCOMPARE(parseTime(QByteArrayView(text, 8)), parseOtherTime(QByteArrayView(text, 8)));
        }
    }

    void shouldReadBackWhatItWrites()
    {
        TripTimes t;
        // The leading zero has to survive, so the route is compared as text and not as a number.
        t.route = QStringLiteral("012");
        t.section = 2;
        // The rows start at 2, the times lie past midnight and one name holds a comma and quotes.
        // The comma makes the quoting necessary, and the inner quotes are doubled in the file.
        t.stops = {{2, QStringLiteral("本町"), 25 * 3600 + 50 * 60, 25 * 3600 + 50 * 60 + 20, false},
                   {3, QStringLiteral("港, \"北\"口"), 25 * 3600 + 55 * 60, 25 * 3600 + 55 * 60, true},
                   {4, QStringLiteral("終点"), 26 * 3600, 26 * 3600, false}};
        const QByteArray text = serialize(t);
        QVERIFY(text.startsWith("route,section,row,stop,arrival,departure,interpolated\n"));
        QVERIFY2(text.contains("012,2,3,\"港, \"\"北\"\"口\",25:55:00,25:55:00,1\n"), text.constData());
        QString why;
        const std::optional<TripTimes> back = parse(text, why);
        QVERIFY2(back, qPrintable(why));
        QCOMPARE(back->route, t.route);
        QCOMPARE(back->section, 2);
        QCOMPARE(back->stops.size(), size_t(3));
        for (size_t i = 0; i < 3; ++i) {
            QCOMPARE(back->stops[i].row, t.stops[i].row);
            QCOMPARE(back->stops[i].stop, t.stops[i].stop);
            QCOMPARE(back->stops[i].arrival, t.stops[i].arrival);
            QCOMPARE(back->stops[i].departure, t.stops[i].departure);
            QCOMPARE(back->stops[i].interpolated, t.stops[i].interpolated);
        }
        // The lookup goes by row number, not by index: row 3 is the second entry. Rows 1 and 5,
        // just outside 2 to 4, find nothing.
        QCOMPARE(back->stopAt(3)->stop, t.stops[1].stop);
        QVERIFY(!back->stopAt(1));
        QVERIFY(!back->stopAt(5));
    }

    void shouldRefuseFilesThatCannotBePlayed_data()
    {
        QTest::addColumn<QByteArray>("body"); // after the header line
        QTest::addColumn<QString>("says");
        QTest::newRow("one stop") << QByteArray("1,1,1,A,07:00:00,07:00:00,0\n")
                                  << QStringLiteral("at least two stops");
        QTest::newRow("a row left out") << QByteArray("1,1,1,A,07:00:00,07:00:00,0\n1,1,3,B,07:05:00,07:05:00,0\n")
                                        << QStringLiteral("line 3: row 3 follows row 1");
        // The arrival is held against the departure of the stop before. 07:01:00 is later than
        // that stop's arrival at 07:00:00, so comparing arrivals alone would let it through.
        QTest::newRow("time back") << QByteArray("1,1,1,A,07:00:00,07:02:00,0\n1,1,2,B,07:01:00,07:05:00,0\n")
                                   << QStringLiteral("line 3: the arrival 07:01:00 is before the departure 07:02:00");
        // There is only one stop here too, yet the reason expected is the wrong line and not the
        // number of stops.
        QTest::newRow("leaves before it comes") << QByteArray("1,1,1,A,07:02:00,07:01:00,0\n")
                                                << QStringLiteral("line 2: the departure 07:01:00 is before");
        QTest::newRow("two routes") << QByteArray("1,1,1,A,07:00:00,07:00:00,0\n2,1,2,B,07:05:00,07:05:00,0\n")
                                    << QStringLiteral("line 3: route 2 section 1, where the lines before name route 1");
        QTest::newRow("route of six digits")
            << QByteArray("123456,1,1,A,07:00:00,07:00:00,0\n") << QStringLiteral("not 1 to 5 digits");
        QTest::newRow("section 301") << QByteArray("1,301,1,A,07:00:00,07:00:00,0\n")
                                     << QStringLiteral("the section \"301\" is not 1 to 300");
        QTest::newRow("bad time") << QByteArray("1,1,1,A,7h,07:00:00,0\n") << QStringLiteral("\"7h\" is not HH:MM:SS");
        QTest::newRow("open quote") << QByteArray("1,1,1,\"A,07:00:00,07:00:00,0\n")
                                    << QStringLiteral("quoted field is not closed");
    }
    void shouldRefuseFilesThatCannotBePlayed()
    {
        QFETCH(QByteArray, body);
        QFETCH(QString, says);
        QString why;
        QVERIFY(!parse("route,section,row,stop,arrival,departure,interpolated\n" + body, why));
        QVERIFY2(why.contains(says), qPrintable(why));
    }

    void shouldNameTheMissingColumn()
    {
        QString why;
        // The header also lacks the last column, but the reason must name departure.
        QVERIFY(!parse("route,section,row,stop,arrival\n1,1,1,A,07:00:00\n", why));
        QVERIFY2(why.contains(QStringLiteral("no column \"departure\"")), qPrintable(why));
        // The same string is used again, so parse has to replace the earlier reason with the one
        // for an empty file.
        QVERIFY(!parse(QByteArray(), why));
        QVERIFY2(why.contains(QStringLiteral("empty")), qPrintable(why));
    }
};

QTEST_GUILESS_MAIN(TestTripTimes)
#include "tst_triptimes.moc"
