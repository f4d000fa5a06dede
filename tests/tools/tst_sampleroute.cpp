// SPDX-License-Identifier: GPL-3.0-or-later
// The bundled sample route: its fare data file is what its CSV builds, and it
// shows what the board can do.
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "core/tape/readingsfile.h"
#include "core/tape/tapefile.h"
#include "core/trip/triptimes.h"
#include "hy3csv.h"
#include "testsupport.h"

#include <QTest>

using namespace carnea;

// Holds the sample files against each other, with the fare file as the reference. The fare file
// must be byte for byte what build makes of its CSV, and the timetable and the announcements must
// name its stops row by row. The slots only read the files in the source tree and share no state,
// so they can run in any order. A stop renamed or added in one file has to be changed in the
// others too.
class TestSampleRoute : public QObject
{
    Q_OBJECT

    static QString sample(const char *name)
    {
        return QStringLiteral(CARNEA_SOURCE_DIR "/samples/") + QString::fromLatin1(name);
    }

private Q_SLOTS:
    void fareFileIsBuiltFromItsCsv()
    {
        const hy3csv::BuildResult r = hy3csv::build(test::readFile(sample("12.csv")));
        QVERIFY2(r.errors.isEmpty(), qPrintable(r.errors.join(QLatin1Char('\n'))));
        // An edited 12.csv fails here until 12.hy3 is built from it again.
        QCOMPARE(test::readFile(sample("12.hy3")), r.hy3);
        QVERIFY(hy3csv::check(r.hy3).isEmpty());
    }

    void announcementsFollowTheRoute();

    // The sample's timetable is the route's: every stop, its name, from the
    // first row on.
    void timesFollowTheRoute()
    {
        QString why;
        const std::optional<trip::TripTimes> times = trip::parse(test::readFile(sample("12times.csv")), why);
        QVERIFY2(times, qPrintable(why));
        const hy3::ParseResult p = hy3::parse(test::readFile(sample("12.hy3")));
        QCOMPARE(times->route, QStringLiteral("12"));
        QCOMPARE(times->section, 1);
        QCOMPARE(times->stops.size(), p.records.size());
        // row counts from 1 and records from 0, so row 1 is compared with records[0].
        for (const trip::TimedStop &s : times->stops)
            QCOMPARE(s.stop, cp932::decode(p.records[size_t(s.row - 1)].name));
    }

    void routeShowsWhatTheBoardCanDo()
    {
        const hy3::ParseResult p = hy3::parse(test::readFile(sample("12.hy3")));
        QVERIFY(p.count >= 20);
        int longest = 0;
        bool halfWidth = false;
        QSet<int> sounds;
        for (const hy3::Record &rec : p.records) {
            const QString name = cp932::decode(rec.name);
            longest = qMax<int>(longest, name.size());
            // A code below 0x80 is ASCII; half-width kana would not satisfy this.
            halfWidth |= std::any_of(name.begin(), name.end(), [](QChar c) { return c.unicode() < 0x80; });
            // The last fare column holds 1, 2 or 3 here, and each must occur at least once.
            sounds.insert(rec.fares[149]);
            QVERIFY(rec.fares[0] >= 0);
        }
        QVERIFY(longest >= 9 && longest <= 12);
        QVERIFY(halfWidth);
        QCOMPARE(sounds, (QSet<int>{1, 2, 3}));
        // The fare grows with the distance ridden.
        const hy3::Record &last = p.records.back();
        QVERIFY(last.fares[0] > last.fares[19]);
        QVERIFY(last.fares[19] >= 170);
    }
};

void TestSampleRoute::announcementsFollowTheRoute()
{
    TapeTable tape;
    QCOMPARE(loadTapeData(test::readFile(sample("12tp.csv")), tape), TapeLoadError::None);
    const hy3::ParseResult p = hy3::parse(test::readFile(sample("12.hy3")));
    // A welcome that does not step, one "次は" entry per following stop that
    // does, and a farewell.
    QCOMPARE(tape.TapeCount, qint32(p.count + 1));
    QCOMPARE(tape.entry(1)->TapeDataStep, qint16(0));
    QSet<int> flags;
    // Entries count from 1. With 20 stops there are 21: entry 1 is the welcome, entries 2 to 20
    // are the stops 2 to 20 and entry 21 is the farewell, so entry i goes with records[i - 1].
    for (int i = 2; i <= p.count; ++i) {
        const TapeEntry &e = *tape.entry(i);
        QCOMPARE(e.TapeDataStep, qint16(1));
        QVERIFY2(e.TapeText.contains(cp932::decode(p.records[size_t(i - 1)].name)), qPrintable(e.TapeText));
        flags.insert(e.TapeSndFlag);
    }
    QCOMPARE(flags, QSet<int>({1, 2, 3}));
    QCOMPARE(tape.entry(tape.TapeCount)->TapeDataStep, qint16(0));

    const ReadingsFile readings = parseReadingsFile(test::readFile(sample("readings.csv")));
    QVERIFY(readings.problems.isEmpty());
    QVERIFY(!readings.entries.isEmpty());
}

QTEST_GUILESS_MAIN(TestSampleRoute)
#include "tst_sampleroute.moc"
