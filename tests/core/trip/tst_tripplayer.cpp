// SPDX-License-Identifier: GPL-3.0-or-later
// The player on a board and a clock of the test: the steps come at the
// timetable's times divided by the speed, by the tape where it is loaded,
// after a wait for the start time; a board that is busy, a route that is not
// the times file's and a board stepped by hand stop the play with the reason.
#include "core/trip/tripplayer.h"

#include <QTest>

using namespace carnea::trip;

namespace {

// Runs TripPlayer on a clock and a board made for the test, so a trip of minutes or a wait of a
// day passes without real waiting. The play helper hands both to the player, which sleeps on the
// clock and presses the board. The board logs each accepted press with the clock's time and the
// row after it, and the tests compare that log, the stop and progress lines, the status and the
// error. The board holds a reference to the clock, so the clock has to be created first and
// outlive it.
class TestClock : public PlayClock
{
public:
    qint64 now = 0;
    // In milliseconds, like now. A test that waits for a start time sets it to choose the time of
    // day at which play begins.
    qint64 midnightOffset = 0; // time of day at now 0
    qint64 nowMs() override { return now; }
    // The remainder wraps the time at midnight: an offset of 07:00:01 plus 86399 s of sleep reads
    // 07:00:00 again, as on the next day.
    qint64 timeOfDayMs() override { return (midnightOffset + now) % (qint64(24) * 3600 * 1000); }
    // Jumps straight to the target. A target already past leaves now as it is, so the clock cannot
    // run backwards.
    void sleepUntil(qint64 ms) override { now = qMax(now, ms); }
};

// A board of rows with a tape; every press is written down with its time.
class TestBoard : public PlayBoard
{
public:
    explicit TestBoard(TestClock &clock, QStringList stops)
        : names(std::move(stops))
        , m_clock(clock)
    {
    }

    QStringList names;
    // One entry for each press of the tape: 1 moves the board on a row, 0 is only said. {0, 1} is
    // one press that stays and one that steps.
    std::vector<int> tapeSteps; // the entries' data steps; empty: no tape
    int row = 0;
    // Counts the entries already said, so it is also the 1-based number of the last one; 0 is the
    // start of the tape.
    int tapePos = 0;
    int routeSettings = 0;
    // The limit that ends a looping play, as setRoute refuses once it has been passed.
    int routeSettingsAllowed = 1000;
    std::optional<BoardAnswer> refuseRoute;
    int jumpAtPress = -1; // the press at which someone else steps too
    QStringList log;      // "ms press row"

    BoardAnswer setRoute(const QString &, int section) override
    {
        // A refusal returns before the counter, the row and the log are touched, so a refused
        // setting leaves no line in the log.
        if (refuseRoute)
            return *refuseRoute;
        if (++routeSettings > routeSettingsAllowed)
            return {0, QStringLiteral("enough"), false};
        // The section doubles as the first row here, which is how a play from row 4 comes to log
        // "route 4".
        row = section;
        tapePos = 0;
        note(QStringLiteral("route"));
        return {row, {}, false};
    }
    BoardAnswer next() override
    {
        step();
        // Logged after the step, so the line carries the row that the press led to.
        note(QStringLiteral("next"));
        return {row, {}, false};
    }
    BoardAnswer tapeNext() override
    {
        // Stops at the last entry, so a press beyond the end repeats it. The tape must not be
        // empty, since the entry is looked up at tapePos - 1.
        tapePos = qMin(tapePos + 1, int(tapeSteps.size()));
        if (tapeSteps[size_t(tapePos - 1)] == 1)
            step();
        note(QStringLiteral("tape%1").arg(tapePos));
        return {row, {}, false};
    }
    BoardState state() override
    {
        BoardState s;
        s.row = row;
        s.stopNames = names;
        s.tapeLoaded = !tapeSteps.empty();
        if (s.tapeLoaded) {
            // Looks one entry ahead of tapePos without moving it. With {0, 1, 1, 0} and three
            // entries said, the fourth is read and the answer is false; at the end the last entry
            // is read again, so tapeAtEnd has to be looked at too.
            s.tapeNextSteps = tapeSteps[size_t(qMin(tapePos + 1, int(tapeSteps.size())) - 1)] == 1;
            s.tapeAtEnd = tapePos >= int(tapeSteps.size());
        }
        return s;
    }

private:
    void step()
    {
        // Shared by next and tapeNext. The row is held at the last stop before the extra step is
        // added, so the extra step can still go past it.
        row = qMin(row + 1, int(names.size()));
        // Counts only presses that move the row, not tape entries of 0. The default of -1 is never
        // reached, as the count goes up from 1.
        if (++m_presses == jumpAtPress)
            ++row;
    }
    void note(const QString &what) { log << QStringLiteral("%1 %2 %3").arg(m_clock.now).arg(what).arg(row); }

    TestClock &m_clock;
    int m_presses = 0;
};

constexpr int at(int h, int m, int s) { return h * 3600 + m * 60 + s; }

// Six stops from 07:00:00; the third one waits 30 s, the fifth one's times
// were worked out.
TripTimes sixStops()
{
    TripTimes t;
    t.route = QStringLiteral("12");
    t.section = 1;
    const QStringList names{QStringLiteral("駅前"),     QStringLiteral("本町"),   QStringLiteral("市役所前"),
                            QStringLiteral("中央公園"), QStringLiteral("桜ヶ丘"), QStringLiteral("北")};
    const int arrivals[] = {at(7, 0, 0), at(7, 2, 0), at(7, 3, 30), at(7, 6, 0), at(7, 7, 0), at(7, 9, 0)};
    const int departures[] = {at(7, 0, 0), at(7, 2, 0), at(7, 4, 0), at(7, 6, 0), at(7, 7, 0), at(7, 9, 0)};
    for (int i = 0; i < 6; ++i)
        t.stops.push_back({i + 1, names[i], arrivals[i], departures[i], i == 4});
    return t;
}

QStringList namesOf(const TripTimes &t)
{
    QStringList n;
    for (const TimedStop &s : t.stops)
        n << s.stop;
    return n;
}

} // namespace

class TestTripPlayer : public QObject
{
    Q_OBJECT

    QStringList m_stops;
    QStringList m_progress;

    // Plays one trip to its end and returns the player's status: 0 when it went through, 1 in the
    // tests that stop it. The lines of an earlier play are cleared first, and the error is copied
    // out before the local player is gone.
    int play(TestBoard &board, TestClock &clock, const TripTimes &times, const PlayOptions &options,
             QString *error = nullptr)
    {
        m_stops.clear();
        m_progress.clear();
        TripPlayer player(
            board, clock, [this](const QString &l) { m_stops << l; }, [this](const QString &l) { m_progress << l; });
        const int status = player.play(times, options);
        if (error)
            *error = player.error();
        return status;
    }

private Q_SLOTS:
    // At speed 60 one minute of the timetable is a second; the delay too.
    void shouldStepOnTheScaledTimetable()
    {
        TestClock clock;
        const TripTimes times = sixStops();
        TestBoard board(clock, namesOf(times));
        PlayOptions o;
        o.speed = 60;
        o.delay = 6;
        QCOMPARE(play(board, clock, times, o), 0);
        // Departures 0, 120, 240, 360, 420 s after 07:00:00, +6 s, / 60.
        QCOMPARE(
            board.log,
            (QStringList{QStringLiteral("0 route 1"), QStringLiteral("100 next 2"), QStringLiteral("2100 next 3"),
                         QStringLiteral("4100 next 4"), QStringLiteral("6100 next 5"), QStringLiteral("7100 next 6")}));
        QCOMPARE(m_stops.size(), 6);
        QCOMPARE(m_stops.first(), QStringLiteral("07:00:00  row 1  駅前"));
        // Row 4 is shown from the departure of row 3 plus the delay, in timetable time: 07:04:00 +
        // 6 s. The first line has no delay added.
        QCOMPARE(m_stops.at(3), QStringLiteral("07:04:06  row 4  中央公園"));
        QVERIFY2(m_progress.last().contains(QStringLiteral("6/6")), qPrintable(m_progress.last()));
    }

    // The welcome is said at the first stop; at each departure the tape's
    // entry that steps, an entry that does not step said on the way.
    void shouldStepByTheTapeWhereItIsLoaded()
    {
        TestClock clock;
        const TripTimes times = sixStops();
        TestBoard board(clock, namesOf(times));
        // Five entries of 1 for the five moves between six stops. The entries of 0 are the first
        // and the third, which is said at 200 ms just before the fourth steps.
        board.tapeSteps = {0, 1, 0, 1, 1, 1, 1};
        PlayOptions o;
        o.speed = 600;
        o.delay = 0;
        QCOMPARE(play(board, clock, times, o), 0);
        QCOMPARE(
            board.log,
            (QStringList{QStringLiteral("0 route 1"), QStringLiteral("0 tape1 1"), QStringLiteral("0 tape2 2"),
                         QStringLiteral("200 tape3 2"), QStringLiteral("200 tape4 3"), QStringLiteral("400 tape5 4"),
                         QStringLiteral("600 tape6 5"), QStringLiteral("700 tape7 6")}));
    }

    // A tape with fewer steps than stops: データ送り once it has run out.
    void shouldStepByDataForwardWhenTheTapeRunsOut()
    {
        TestClock clock;
        const TripTimes times = sixStops();
        TestBoard board(clock, namesOf(times));
        board.tapeSteps = {0, 1, 1, 0};
        PlayOptions o;
        o.speed = 600;
        o.delay = 0;
        QCOMPARE(play(board, clock, times, o), 0);
        QCOMPARE(
            board.log.mid(3),
            (QStringList{QStringLiteral("200 tape3 3"), QStringLiteral("400 tape4 3"), QStringLiteral("400 next 4"),
                         QStringLiteral("600 next 5"), QStringLiteral("700 next 6")}));
    }

    void shouldStartFromARowWithThatSection()
    {
        TestClock clock;
        const TripTimes times = sixStops();
        TestBoard board(clock, namesOf(times));
        board.tapeSteps = {0, 1, 1, 1, 1, 1};
        PlayOptions o;
        o.speed = 60;
        o.delay = 6;
        o.from = 4;
        QCOMPARE(play(board, clock, times, o), 0);
        // From 07:06:00: the tape would say the stops from the first one on.
        QCOMPARE(
            board.log,
            (QStringList{QStringLiteral("0 route 4"), QStringLiteral("100 next 5"), QStringLiteral("1100 next 6")}));
        QVERIFY(m_progress.first().contains(QStringLiteral("データ送り")));
    }

    void shouldWaitForTheStartTime_data()
    {
        QTest::addColumn<int>("clockAt");
        QTest::addColumn<int>("waitS");
        QTest::newRow("a minute before") << at(6, 59, 0) << 60;
        // One second late means waiting 86399 s, not starting at once.
        QTest::newRow("just passed: tomorrow") << at(7, 0, 1) << 24 * 3600 - 1;
        QTest::newRow("on the second") << at(7, 0, 0) << 0;
    }
    void shouldWaitForTheStartTime()
    {
        QFETCH(int, clockAt);
        QFETCH(int, waitS);
        TestClock clock;
        clock.midnightOffset = qint64(clockAt) * 1000;
        const TripTimes times = sixStops();
        TestBoard board(clock, namesOf(times));
        PlayOptions o;
        o.speed = 1;
        o.delay = 5;
        o.startAt = at(7, 0, 0);
        QCOMPARE(play(board, clock, times, o), 0);
        // The route is set first; the trip starts at the time.
        QCOMPARE(board.log.at(0), QStringLiteral("0 route 1"));
        // At speed 1 the delay counts in full: a minute before, the first step is at 60000 + 5000
        // = 65000 ms.
        QCOMPARE(board.log.at(1), QStringLiteral("%1 next 2").arg(qint64(waitS) * 1000 + 5000));
        QVERIFY(m_progress.first().startsWith(QStringLiteral("waiting until 07:00:00")));
    }

    void shouldPlayAgainWithLoop()
    {
        TestClock clock;
        const TripTimes times = sixStops();
        TestBoard board(clock, namesOf(times));
        // The third setting of the route is refused, and that ends the loop with status 1.
        board.routeSettingsAllowed = 2;
        PlayOptions o;
        o.speed = 600;
        o.delay = 0;
        o.loop = true;
        QString why;
        QCOMPARE(play(board, clock, times, o, &why), 1);
        // Two rounds of one route line and five steps; the refused third setting is not logged.
        // The second round starts at 700 ms, when the first has reached its last row.
        QCOMPARE(board.log.size(), 12);
        QCOMPARE(board.log.at(6), QStringLiteral("700 route 1"));
        QCOMPARE(board.log.at(11), QStringLiteral("1400 next 6"));
        QVERIFY(why.contains(QStringLiteral("enough")));
    }

    void shouldRefuseAndSayWhy_data()
    {
        QTest::addColumn<int>("fault");
        QTest::addColumn<QString>("says");
        // The number of log lines, the route setting included. A wrong name or a missing row is
        // found after the route is set but before any step, hence 1.
        QTest::addColumn<int>("presses");
        QTest::newRow("busy") << 0 << QStringLiteral("the board is busy: waiting") << 0;
        QTest::newRow("another name") << 1
                                      << QStringLiteral("row 3 of route 12 is \"港\" on the board but \"市役所前\"")
                                      << 1;
        QTest::newRow("fewer rows") << 2 << QStringLiteral("has 5 stops, the times file goes to row 6") << 1;
        QTest::newRow("stepped by hand") << 3 << QStringLiteral("shows row 4, not row 3") << 3;
    }
    void shouldRefuseAndSayWhy()
    {
        QFETCH(int, fault);
        QFETCH(QString, says);
        QFETCH(int, presses);
        TestClock clock;
        const TripTimes times = sixStops();
        TestBoard board(clock, namesOf(times));
        if (fault == 0)
            board.refuseRoute = BoardAnswer{0, QStringLiteral("waiting"), true};
        if (fault == 1)
            board.names[2] = QStringLiteral("港");
        if (fault == 2)
            board.names.removeLast();
        // The second step goes from row 2 to row 3 and on to row 4, where the player expects row
        // 3. The log then holds the route and two steps.
        if (fault == 3)
            board.jumpAtPress = 2;
        PlayOptions o;
        o.speed = 600;
        QString why;
        QCOMPARE(play(board, clock, times, o, &why), 1);
        QVERIFY2(why.contains(says), qPrintable(why));
        QCOMPARE(board.log.size(), presses);
    }

    void shouldRefuseOptionsTheTimesDoNotHave_data()
    {
        QTest::addColumn<int>("from");
        QTest::addColumn<double>("speed");
        QTest::addColumn<QString>("says");
        // Row 6 is in the timetable but has no stop after it to step to, so the last start is row
        // 5.
        QTest::newRow("from the last row") << 6 << 1.0 << QStringLiteral("starts at one of rows 1 to 5");
        QTest::newRow("from outside") << 9 << 1.0 << QStringLiteral("rows 1 to 6");
        QTest::newRow("too fast") << 0 << 601.0 << QStringLiteral("speed is 1 to 600");
        QTest::newRow("too slow") << 0 << 0.5 << QStringLiteral("speed is 1 to 600");
    }
    void shouldRefuseOptionsTheTimesDoNotHave()
    {
        QFETCH(int, from);
        QFETCH(double, speed);
        QFETCH(QString, says);
        PlayOptions o;
        o.speed = speed;
        // 0 in the table leaves the option unset, so the speed is the only thing left to refuse.
        if (from > 0)
            o.from = from;
        // Called on the class itself, so the options are judged without a board or a clock.
        const std::optional<QString> why = TripPlayer::check(sixStops(), o);
        QVERIFY(why);
        QVERIFY2(why->contains(says), qPrintable(*why));
    }
};

QTEST_GUILESS_MAIN(TestTripPlayer)
#include "tst_tripplayer.moc"
