// SPDX-License-Identifier: GPL-3.0-or-later
// Termination signals (SIGTERM, SIGHUP, SIGINT) as a Qt signal on the
// user-interface thread. The handlers only write one byte into a socket
// pair; a socket notifier reads it in the event loop and emits
// terminationRequested(), where the program can shut down in order.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace carnea {

class TerminationSignals : public QObject
{
    Q_OBJECT

public:
    // Installs the handlers; only one instance may exist at a time.
    explicit TerminationSignals(QObject *parent = nullptr);
    // Restores the handlers that were there before.
    ~TerminationSignals() override;

    // Whether the handlers are in place (false when the socket pair or a
    // handler could not be set up).
    [[nodiscard]] bool isActive() const { return m_active; }

Q_SIGNALS:
    // signalNumber: the signal that arrived.
    void terminationRequested(int signalNumber);

private:
    void readSignal();

    QSocketNotifier *m_notifier = nullptr;
    bool m_active = false;
};

} // namespace carnea
