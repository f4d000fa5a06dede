// SPDX-License-Identifier: GPL-3.0-or-later
// The one source of time for everything that waits or moves by the clock:
// the pause of route setting, the scroll pace and pauses of the stop-name
// display, and the length of a sound on the null audio back end.
//
// sleepMs() is the program's only way to wait on the user-interface thread:
// the system clock runs a local event loop that holds back user input
// (QEventLoop::ExcludeUserInputEvents) while windows still repaint and
// timers still fire. A ManualClock makes tests run at once: its sleepMs()
// moves virtual time forward and lets pending events run.
#pragma once

#include <QObject>
#include <QElapsedTimer>

namespace carnea {

class Clock : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Milliseconds since an arbitrary fixed point; never goes back.
    virtual qint64 nowMs() const = 0;
    // Waits ms milliseconds (see above). 0 or less only handles pending events.
    virtual void sleepMs(qint64 ms) = 0;
    // True for clocks whose time moves only when told (tests).
    virtual bool isVirtual() const { return false; }

    // True while a sleepMs() of more than 0 ms is under way on any clock:
    // user input is held back then, and commands from outside are refused.
    static bool waiting();

    // The installed clock; the system clock until another is installed.
    static Clock &instance();
    // Installs clock (not owned) or, with nullptr, the system clock again.
    static void install(Clock *clock);

protected:
    // Counts a wait for waiting() while it lives.
    class WaitScope
    {
    public:
        WaitScope();
        ~WaitScope();
        WaitScope(const WaitScope &) = delete;
        WaitScope &operator=(const WaitScope &) = delete;
    };

Q_SIGNALS:
    // Emitted by virtual clocks whenever their time moved.
    void advanced(qint64 nowMs);
};

class SystemClock : public Clock
{
    Q_OBJECT
public:
    SystemClock();
    qint64 nowMs() const override;
    void sleepMs(qint64 ms) override;

private:
    QElapsedTimer m_timer;
};

// Time moves only through advance() and sleepMs(). Installs itself for its
// lifetime.
class ManualClock : public Clock
{
    Q_OBJECT
public:
    ManualClock();
    ~ManualClock() override;

    qint64 nowMs() const override { return m_now; }
    void sleepMs(qint64 ms) override;
    bool isVirtual() const override { return true; }

    // Moves time forward by ms (in steps of at most stepMs, emitting
    // advanced() after each step and handling pending events).
    void advance(qint64 ms, qint64 stepMs = 1);

    // Total of all sleeps so far, to assert that a wait happened.
    qint64 sleptMs() const { return m_slept; }

private:
    Clock *m_previous;
    qint64 m_now = 0;
    qint64 m_slept = 0;
};

} // namespace carnea
