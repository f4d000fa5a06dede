// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up work that needs no window, done on a thread of its own while the
// main thread connects to the window system and builds the windows:
// fontconfig reads its configuration and its font caches while the
// QApplication is made; once it is, Qt's list of the fonts is filled and
// Qt's image format plug-ins are loaded (the style reads a PNG at its first
// paint, and Qt asks every plug-in before its own PNG reader). Each is a
// first use that the main thread would otherwise make itself when it first
// needs a font or a picture; where it comes to one before the thread is
// done, it waits for the thread's lock and goes on with what it made. All
// three are safe to reach from any thread.
//
// Once the QApplication exists, a second thread (made with the first, so
// that it runs at once) asks for the connection to the session bus, which
// Qt's accessibility bridge waits for when the first label of the display
// window gets its text (where no bus runs, libdbus first tries to start
// one: some milliseconds); the main thread builds the display window's
// cells meanwhile, and the bridge takes the connection as made, or waits
// for the rest of the same attempt.
#pragma once

#include <semaphore>
#include <thread>

namespace carnea {

class StartupThread
{
public:
    // Starts the thread; call before the QApplication is made.
    StartupThread();
    ~StartupThread();

    // The QApplication exists: the thread goes on with Qt's part, and the
    // session bus is asked for.
    void applicationMade();
    // Waits until both threads are done; before the QApplication goes.
    void wait();

    StartupThread(const StartupThread &) = delete;
    StartupThread &operator=(const StartupThread &) = delete;

private:
    void run();
    void askForTheBus();

    std::binary_semaphore m_made{0};
    std::binary_semaphore m_busMade{0};
    bool m_withApplication = false;
    bool m_released = false;
    std::thread m_thread;
    std::thread m_busThread;
};

} // namespace carnea
