// SPDX-License-Identifier: GPL-3.0-or-later
// Plays a trip on the board: sets the route of a times file, then steps the
// board to the next stop a little after each departure, on the trip's own
// timetable at real or faster speed.
//
// The board and the clock are interfaces, so the same player drives the
// running board over the session bus (carnea-ctl play) and a test's board on
// a clock that jumps.
//
// Phases of one pass:
//   route    the route is set as the panel's リセット sets it, with the
//            section the play starts at; the route's stop names must be the
//            times file's;
//   welcome  where the tape is loaded, its entries before the first one that
//            steps the fares are said at once (the welcome at the first stop);
//   wait     with a start time, until that time of day;
//   ride     the trip clock stands at the first stop's arrival when the board
//            shows that stop (or at the start time); delay seconds
//            after each departure the board goes to the next stop: by the
//            tape's 送り where the tape is loaded and its entry steps the
//            fares (it says "次は…"), otherwise by データ送り. Every span of
//            the timetable, the delay too, is divided by the speed.
#pragma once

#include "core/trip/triptimes.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace carnea::trip {

// What a press of the board answered: the row shown afterwards, or why the
// board did not do it.
struct BoardAnswer
{
    int row = 0;
    QString error;     // empty when the board did it
    bool busy = false; // refused because the board was busy
    [[nodiscard]] bool ok() const { return error.isEmpty(); }
};

struct BoardState
{
    QString error; // empty when the state could be read
    int row = 0;
    QStringList stopNames;      // the route's rows, row 1 first
    bool tapeLoaded = false;    // the tape's 送り can be pressed
    bool tapeNextSteps = false; // a press of 送り now steps the fares
    bool tapeAtEnd = false;     // the tape stands on its last entry
};

class PlayBoard
{
public:
    virtual ~PlayBoard() = default;
    virtual BoardAnswer setRoute(const QString &route, int section) = 0;
    virtual BoardAnswer next() = 0;     // データ送り
    virtual BoardAnswer tapeNext() = 0; // the tape's 送り
    virtual BoardState state() = 0;
};

class PlayClock
{
public:
    virtual ~PlayClock() = default;
    // Milliseconds on a clock that never goes back.
    virtual qint64 nowMs() = 0;
    // Milliseconds since the local midnight.
    virtual qint64 timeOfDayMs() = 0;
    // Returns once nowMs() has reached ms.
    virtual void sleepUntil(qint64 ms) = 0;
};

struct PlayOptions
{
    double speed = 1;           // 1 to 600
    double delay = 5;           // seconds after a departure
    std::optional<int> from;    // the row to start at (default: the section)
    std::optional<int> startAt; // seconds of the day to wait for
    bool loop = false;
};

constexpr double kMinSpeed = 1;
constexpr double kMaxSpeed = 600;

class TripPlayer
{
public:
    using Sink = std::function<void(const QString &line)>;

    // stopLine gets one line a stop ("07:02:25  row 2  本町一丁目"),
    // progress the line that tells how far the trip has come.
    TripPlayer(PlayBoard &board, PlayClock &clock, Sink stopLine, Sink progress);

    // Nothing when the options fit the times, otherwise why not.
    static std::optional<QString> check(const TripTimes &times, const PlayOptions &options);

    // Plays until the last stop (for ever with loop). 0 done; 1 when the
    // board refused, or its route does not fit the times; the reason then is
    // error().
    int play(const TripTimes &times, const PlayOptions &options);

    [[nodiscard]] QString error() const { return m_error; }

private:
    int fail(const QString &why);
    bool setRoute(const TripTimes &times, int startRow, bool &useTape);
    // ahead: the board's state asked just before the step was due.
    bool stepTo(int row, bool useTape, const BoardState &ahead);
    void waitForTimeOfDay(int seconds);
    void announce(const TripTimes &times, int row, int tripTime);

    PlayBoard &m_board;
    PlayClock &m_clock;
    Sink m_stopLine;
    Sink m_progress;
    QString m_error;
    qint64 m_routeShownAt = 0; // when the board answered the route setting
};

} // namespace carnea::trip
