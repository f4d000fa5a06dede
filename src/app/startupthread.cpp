// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/startupthread.h"

#include <QBuffer>
#include <QDBusConnection>
#include <QFontDatabase>
#include <QImageReader>

#include <fontconfig/fontconfig.h>

#include <system_error>
#include <utility>

namespace carnea {

StartupThread::StartupThread()
{
    try {
        m_thread = std::thread([this] { run(); });
        // Made now, so that it is running when the application is made.
        m_busThread = std::thread([this] { askForTheBus(); });
    } catch (const std::system_error &) {
        // No thread: the main thread makes each first use itself, as it
        // would anyway.
    }
}

StartupThread::~StartupThread() { wait(); }

void StartupThread::applicationMade()
{
    if (std::exchange(m_released, true))
        return;
    m_withApplication = true;
    m_made.release();
    m_busMade.release();
}

void StartupThread::wait()
{
    if (!std::exchange(m_released, true)) {
        m_made.release();
        m_busMade.release();
    }
    if (m_busThread.joinable())
        m_busThread.join();
    if (m_thread.joinable())
        m_thread.join();
}

void StartupThread::askForTheBus()
{
    m_busMade.acquire();
    if (m_withApplication)
        (void)QDBusConnection::sessionBus();
}

void StartupThread::run()
{
    // Qt's font list calls FcInit() too; made here, it finds it done.
    FcInit();
    m_made.acquire();
    if (!m_withApplication)
        return;
    (void)QFontDatabase::families();
    // A PNG asked for by name: Qt loads every image plug-in to ask it
    // whether it reads the format, then takes its own reader.
    QBuffer nothing;
    QImageReader reader(&nothing, "png");
    (void)reader.canRead();
}

} // namespace carnea
