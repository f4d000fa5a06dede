// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/trip/tripplayer.h"

#include <QtMath>

namespace carnea::trip {
namespace {

// More presses than a tape of a route can need: a guard against a board
// that answers without moving.
constexpr int kMaxTapePresses = 310;

// Below ten seconds one decimal is kept, so 6.52 reads "6.5"; from ten on the value is rounded to
// a whole number, so 12.4 reads "12".
QString seconds(double s) { return s < 10 ? QString::number(s, 'f', 1) : QString::number(qRound64(s)); }

} // namespace

// The board and the clock are kept as references and must outlive the player. Both sinks are
// called without a test for emptiness, and calling an empty std::function throws, so pass a
// callable for each.
TripPlayer::TripPlayer(PlayBoard &board, PlayClock &clock, Sink stopLine, Sink progress)
    : m_board(board)
    , m_clock(clock)
    , m_stopLine(std::move(stopLine))
    , m_progress(std::move(progress))
{
}

// Looks only at the times and options and touches no board, so a caller can use it before a play.
// play() runs it again before its first press.
std::optional<QString> TripPlayer::check(const TripTimes &times, const PlayOptions &options)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused as well.
    // The delay below is tested the same way.
    if (!(options.speed >= kMinSpeed && options.speed <= kMaxSpeed))
        return QStringLiteral("the speed is %1 to %2").arg(kMinSpeed).arg(kMaxSpeed);
    if (!(options.delay >= 0 && options.delay <= 3600))
        return QStringLiteral("the delay is 0 to 3600 seconds");
    if (options.startAt && (*options.startAt < 0 || *options.startAt >= 24 * 3600))
        return QStringLiteral("the start is a time of day, 00:00:00 to 23:59:59");
    // This must come before front() and back() below, which need a list that is not empty.
    if (times.stops.size() < 2)
        return QStringLiteral("a trip needs at least two stops");
    const int first = times.stops.front().row;
    const int last = times.stops.back().row;
    const int start = options.from.value_or(times.section);
    // The last row is no valid start because a ride needs at least one step: with rows 1 to 8, a
    // play can start at 1 to 7.
    if (start < first || start >= last)
        return options.from ? QStringLiteral("the times file has rows %1 to %2: a play starts at one of rows %1 to %3")
                                  .arg(first)
                                  .arg(last)
                                  .arg(last - 1)
                            : QStringLiteral("the times file names section %1 but has times for rows %2 to %3 only")
                                  .arg(times.section)
                                  .arg(first)
                                  .arg(last);
    return std::nullopt;
}

// Returns 1 so that play() can store the reason and leave in one statement; setRoute() and
// stepTo() drop the value and return false instead.
int TripPlayer::fail(const QString &why)
{
    m_error = why;
    return 1;
}

int TripPlayer::play(const TripTimes &times, const PlayOptions &options)
{
    m_error.clear();
    if (const std::optional<QString> problem = check(times, options))
        return fail(*problem);
    const int startRow = options.from.value_or(times.section);
    const int lastRow = times.stops.back().row;
    // Only the first pass waits for the time of day. With loop, later passes count from the moment
    // the board shows the route again.
    bool waitFirst = options.startAt.has_value();
    do {
        // Phase: route. The trip's clock starts when the board shows the first
        // stop, or when the start time has come.
        bool useTape = false;
        if (!setRoute(times, startRow, useTape))
            return 1;
        // t0 is the zero point for every due time of this pass. It is fixed before the welcome, so
        // time spent on those presses is taken from the wait for the first departure and does not
        // shift the timetable.
        qint64 t0 = m_routeShownAt;
        // Phase: wait.
        if (waitFirst) {
            waitForTimeOfDay(*options.startAt);
            t0 = m_clock.nowMs();
        }
        waitFirst = false;
        // Phase: welcome.
        if (useTape) {
            // Presses until the next entry would step the fares, the tape is at its end or the cap
            // is reached. These presses must leave the board on the start row.
            for (int i = 0; i < kMaxTapePresses; ++i) {
                const BoardState s = m_board.state();
                if (!s.error.isEmpty())
                    return fail(s.error);
                if (!s.tapeLoaded || s.tapeNextSteps || s.tapeAtEnd)
                    break;
                const BoardAnswer a = m_board.tapeNext();
                if (!a.ok())
                    return fail(QStringLiteral("the tape did not go on: %1").arg(a.error));
                if (a.row != startRow)
                    return fail(QStringLiteral("the tape moved the board to row %1 before the trip began").arg(a.row));
            }
        }
        // Phase: ride.
        const int tripStart = times.stopAt(startRow)->arrival;
        announce(times, startRow, tripStart);
        for (int row = startRow; row < lastRow; ++row) {
            const double tripTime = times.stopAt(row)->departure + options.delay;
            // Counted from t0 and not from the previous step, so a late step does not delay the
            // ones after it. With a start at 07:00:00, a departure at 07:01:00, delay 5 and speed
            // 10, the step is due 65000 / 10 = 6500 ms after t0.
            const qint64 due = t0 + qRound64((tripTime - tripStart) * 1000.0 / options.speed);
            m_progress(QStringLiteral("%1/%2  next: %3 at %4, in %5 s")
                           .arg(row)
                           .arg(lastRow)
                           .arg(times.stopAt(row + 1)->stop, timeText(int(tripTime)),
                                seconds(double(qMax<qint64>(0, due - m_clock.nowMs())) / 1000.0)));
            // What the tape will do is asked before the wait, so that at the
            // time only the press is left.
            BoardState ahead;
            if (useTape) {
                ahead = m_board.state();
                if (!ahead.error.isEmpty())
                    return fail(ahead.error);
            }
            m_clock.sleepUntil(due);
            if (!stepTo(row + 1, useTape, ahead))
                return 1;
            announce(times, row + 1, int(tripTime));
        }
        m_progress(QStringLiteral("%1/%1  the end of the trip: %2").arg(lastRow).arg(times.stopAt(lastRow)->stop));
    } while (options.loop);
    return 0;
}

bool TripPlayer::setRoute(const TripTimes &times, int startRow, bool &useTape)
{
    const BoardAnswer a = m_board.setRoute(times.route, startRow);
    // Read straight after the answer, so that the state query and the name checks below do not
    // push the trip's start back.
    m_routeShownAt = m_clock.nowMs();
    if (!a.ok()) {
        fail(a.busy ? QStringLiteral("the board is busy: %1").arg(a.error)
                    : QStringLiteral("the board did not set route %1 section %2: %3")
                          .arg(times.route)
                          .arg(startRow)
                          .arg(a.error));
        return false;
    }
    const BoardState s = m_board.state();
    if (!s.error.isEmpty()) {
        fail(s.error);
        return false;
    }
    const int lastRow = times.stops.back().row;
    // Tested before the loop because at() needs an index inside the list: row 8 reads index 7.
    if (s.stopNames.size() < lastRow) {
        fail(QStringLiteral("route %1 on the board has %2 stops, the times file goes to row %3")
                 .arg(times.route)
                 .arg(s.stopNames.size())
                 .arg(lastRow));
        return false;
    }
    for (const TimedStop &stop : times.stops) {
        const QString &name = s.stopNames.at(stop.row - 1);
        if (name != stop.stop) {
            fail(QStringLiteral("row %1 of route %2 is \"%3\" on the board but \"%4\" in the times file")
                     .arg(stop.row)
                     .arg(times.route, name, stop.stop));
            return false;
        }
    }
    if (a.row != startRow) {
        fail(QStringLiteral("the board shows row %1 after the route setting, not row %2").arg(a.row).arg(startRow));
        return false;
    }
    // The tape's entries follow the route from its section on.
    useTape = s.tapeLoaded && startRow == times.section;
    if (s.tapeLoaded && !useTape)
        m_progress(QStringLiteral("the tape starts at row %1: from row %2 the steps are データ送り")
                       .arg(times.section)
                       .arg(startRow));
    return true;
}

bool TripPlayer::stepTo(int row, bool useTape, const BoardState &ahead)
{
    BoardAnswer a;
    bool pressed = false;
    for (int i = 0; useTape && i < kMaxTapePresses; ++i) {
        // The first round uses the state fetched before the wait; after a press that state is
        // stale, so later rounds ask again.
        const BoardState s = i == 0 ? ahead : m_board.state();
        if (!s.error.isEmpty()) {
            fail(s.error);
            return false;
        }
        if (!s.tapeLoaded || (s.tapeAtEnd && !s.tapeNextSteps))
            break;
        a = m_board.tapeNext();
        // A failed press also counts as pressed: its error is then reported below, with no データ送り
        // tried in its place.
        if (!a.ok() || s.tapeNextSteps) {
            pressed = true;
            break;
        }
        // An entry that does not step the fares, said on the way.
    }
    // Reached without a stepping press when the tape is not in use, is no longer loaded, has ended
    // or the cap ran out.
    if (!pressed)
        a = m_board.next();
    if (!a.ok()) {
        fail(QStringLiteral("the board did not go to row %1: %2").arg(row).arg(a.error));
        return false;
    }
    if (a.row != row) {
        fail(QStringLiteral("the board shows row %1, not row %2 (was it stepped by hand?)").arg(a.row).arg(row));
        return false;
    }
    return true;
}

void TripPlayer::waitForTimeOfDay(int seconds)
{
    constexpr qint64 kDayMs = qint64(24) * 3600 * 1000;
    // The remainder can be negative, so a day is added and the remainder taken again. At 23:00
    // with a start of 07:00 the difference is -16 h, which becomes 8 h; a start equal to the
    // present time gives 0.
    const qint64 wait = ((qint64(seconds) * 1000 - m_clock.timeOfDayMs()) % kDayMs + kDayMs) % kDayMs;
    m_progress(QStringLiteral("waiting until %1 (%2 min)")
                   .arg(timeText(seconds))
                   .arg(QString::number(double(wait) / 60000.0, 'f', 1)));
    m_clock.sleepUntil(m_clock.nowMs() + wait);
}

void TripPlayer::announce(const TripTimes &times, int row, int tripTime)
{
    m_stopLine(QStringLiteral("%1  row %2  %3").arg(timeText(tripTime)).arg(row).arg(times.stopAt(row)->stop));
}

} // namespace carnea::trip
