// SPDX-License-Identifier: GPL-3.0-or-later
// Termination signals arrive as a Qt signal in the event loop, one per
// signal sent, and the handlers before them come back afterwards.
#include "platform/terminationsignals.h"

#include <QSignalSpy>
#include <QTest>

#include <csignal>

using namespace carnea;

class TestTerminationSignals : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReportEachSignalInTheEventLoop_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << int(SIGTERM);
        QTest::newRow("SIGHUP") << int(SIGHUP);
        QTest::newRow("SIGINT") << int(SIGINT);
    }
    void shouldReportEachSignalInTheEventLoop()
    {
        QFETCH(int, signalNumber);
        TerminationSignals termination;
        QVERIFY(termination.isActive());
        QSignalSpy spy(&termination, &TerminationSignals::terminationRequested);
        QCOMPARE(std::raise(signalNumber), 0);
        QCOMPARE(std::raise(signalNumber), 0);
        QVERIFY(spy.isEmpty()); // nothing happens inside the handler
        QTRY_COMPARE(spy.size(), 2);
        QCOMPARE(spy.at(0).at(0).toInt(), signalNumber);
    }

    void shouldRestoreTheHandlersBefore()
    {
        const auto previous = std::signal(SIGHUP, SIG_IGN);
        {
            TerminationSignals termination;
        }
        QVERIFY(std::signal(SIGHUP, previous) == SIG_IGN);
    }
};

QTEST_GUILESS_MAIN(TestTerminationSignals)
#include "tst_terminationsignals.moc"
