// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/clock.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QTimer>

namespace carnea {
namespace {
// Supplies time and waits through one replaceable clock: instance() gives the installed one, or a
// system clock made on first use. The system clock waits in a nested event loop, the manual one by
// stepping a counter, and both hold a WaitScope meanwhile. The shared pointer and count have no
// locking.
Clock *g_clock = nullptr;
} // namespace

Clock &Clock::instance()
{
    if (g_clock)
        return *g_clock;
    static SystemClock system;
    return system;
}

void Clock::install(Clock *clock) { g_clock = clock; }

namespace {
int g_waits = 0;
} // namespace

// A count, not a flag: a handler run during a wait may sleep too, and its end must not hide the
// outer wait.
bool Clock::waiting() { return g_waits > 0; }

Clock::WaitScope::WaitScope() { ++g_waits; }

Clock::WaitScope::~WaitScope() { --g_waits; }

SystemClock::SystemClock() { m_timer.start(); }

qint64 SystemClock::nowMs() const { return m_timer.elapsed(); }

void SystemClock::sleepMs(qint64 ms)
{
    if (!QCoreApplication::instance())
        return;
    if (ms <= 0) {
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return;
    }
    const WaitScope wait;
    QEventLoop loop;
    QTimer timer;
    timer.setSingleShot(true);
    timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&timer, &QTimer::timeout, &loop, &QEventLoop::quit);
    // QTimer takes an int here, so longer waits are cut to INT_MAX ms, about 24.8 days.
    timer.start(static_cast<int>(qMin<qint64>(ms, INT_MAX)));
    loop.exec(QEventLoop::ExcludeUserInputEvents);
}

ManualClock::ManualClock()
    : m_previous(g_clock)
{
    install(this);
}

// Restores the clock found at construction, so nested manual clocks must end in reverse order.
ManualClock::~ManualClock() { install(m_previous); }

void ManualClock::sleepMs(qint64 ms)
{
    if (ms <= 0) {
        advance(ms);
        return;
    }
    m_slept += ms;
    const WaitScope wait;
    advance(ms);
}

void ManualClock::advance(qint64 ms, qint64 stepMs)
{
    if (stepMs <= 0)
        stepMs = 1;
    qint64 left = ms;
    while (left > 0) {
        // The last step is the remainder: advance(10, 4) emits after 4, 8 and 10 ms.
        const qint64 step = qMin(left, stepMs);
        m_now += step;
        left -= step;
        Q_EMIT advanced(m_now);
    }
    // Runs once after all the steps, and also when ms is 0 or less.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace carnea
