// SPDX-License-Identifier: GPL-3.0-or-later
// Work held back until the windows are first exposed: run once, from the
// event loop, not before every shown window was exposed and not again.
#include "app/firstexposure.h"

#include <QTest>
#include <QWidget>

using namespace carnea;

class TestFirstExposure : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void runsOnceAfterTheFirstExposure()
    {
        QWidget window;
        window.resize(100, 50);
        window.show();
        QWidget other;
        other.resize(60, 40);
        other.show();
        QWidget hidden;
        int runs = 0;
        bool exposedThen = false;
        afterFirstExposure({&window, &other, &hidden}, [&] {
            ++runs;
            exposedThen = window.windowHandle()->isExposed() && other.windowHandle()->isExposed();
        });
        // Not from inside the call, nor before the loop turns.
        QCOMPARE(runs, 0);
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QTRY_COMPARE(runs, 1);
        QVERIFY(exposedThen);
        window.hide();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        QCOMPARE(runs, 1);
    }

    void aWindowNotShownHasItOnTheNextTurn()
    {
        QWidget window;
        int runs = 0;
        afterFirstExposure({&window}, [&] { ++runs; });
        QCOMPARE(runs, 0);
        QTRY_COMPARE(runs, 1);
        QVERIFY(!window.isVisible());
    }
};

QTEST_MAIN(TestFirstExposure)
#include "tst_firstexposure.moc"
