// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/terminationsignals.h"

#include <QSocketNotifier>

#include <array>
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace carnea {
namespace {

// Hands a signal from its handler to the event loop through g_fds: the handler writes to g_fds[0],
// and a notifier on g_fds[1] calls readSignal(), which emits it. The pair is file-wide because a
// signal handler receives no object. It must be open before a handler is installed, and handlers
// are put back before it closes.
constexpr std::array<int, 3> kSignals{SIGTERM, SIGHUP, SIGINT};

int g_fds[2] = {-1, -1};
std::array<struct sigaction, kSignals.size()> g_previous{};

extern "C" void onTerminationSignal(int signalNumber)
{
    // Only what is safe in a signal handler: one byte into the socket.
    const int saved = errno;
    // The byte is the signal number itself, so SIGTERM reaches readSignal() as 15.
    const unsigned char byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t n = ::write(g_fds[0], &byte, 1);
    errno = saved;
}

} // namespace

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
    Q_ASSERT(g_fds[0] < 0);
    // Non-blocking ends keep the handler from stalling on a full buffer and let readSignal() stop
    // once it is empty.
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0, g_fds) != 0) {
        g_fds[0] = g_fds[1] = -1;
        return;
    }
    m_notifier = new QSocketNotifier(g_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::readSignal);
    m_active = true;
    for (size_t i = 0; i < kSignals.size(); ++i) {
        struct sigaction action
        {
        };
        action.sa_handler = onTerminationSignal;
        sigemptyset(&action.sa_mask);
        action.sa_flags = SA_RESTART;
        if (::sigaction(kSignals[i], &action, &g_previous[i]) != 0)
            m_active = false;
    }
}

TerminationSignals::~TerminationSignals()
{
    for (size_t i = 0; i < kSignals.size(); ++i)
        ::sigaction(kSignals[i], &g_previous[i], nullptr);
    delete m_notifier;
    m_notifier = nullptr;
    for (int &fd : g_fds) {
        if (fd >= 0)
            ::close(fd);
        fd = -1;
    }
}

void TerminationSignals::readSignal()
{
    unsigned char byte = 0;
    // Several signals may be waiting by now; each byte gives one emission.
    while (::read(g_fds[1], &byte, 1) == 1)
        Q_EMIT terminationRequested(int(byte));
}

} // namespace carnea
