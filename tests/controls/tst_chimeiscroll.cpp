// SPDX-License-Identifier: GPL-3.0-or-later
// The stop-name display's scroll over virtual time: the pauses, the step of
// Speed / 200 pixels, the end of a pass and the stop by a new name.

#include "chimeitests.h"
#include "controls/chimeictl_c2.h"
#include "core/base/clock.h"

#include <QTest>

using namespace carnea;
using namespace carnea::test;

// Time passes only through clock.advance(), so positions can be checked to the pixel. A name wider
// than the panel waits for ScrollStartWait, then Picture1 moves left by Speed / 200 pixels each
// millisecond; at the end of a pass it returns to 0 and waits again. Most tests use Speed 200,
// where milliseconds after the pause equal pixels moved.
class TestChimeiScroll : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldPauseBeforeFirstPass();
    void shouldStepBySpeedOver200();
    void shouldReadSpeedAnewAtEveryStep();
    void shouldTurnSpeedZeroIntoOne();
    void shouldNotPauseForNegativeScrollStartWait();
    void shouldEndPassAfterStripWidthPlusPanel();
    void shouldReadScrollStartWaitAnewForSecondPause();
    void shouldStopAndReturnToStartOnNewName();
    void shouldGoOnWithEmptyStripAfterEmptyText();
    void shouldRestartPauseForNewScrollingName();
    void shouldReturnAtOnceSoCallersCanRestoreTsugiwaMode();
};

void TestChimeiScroll::shouldPauseBeforeFirstPass()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(200);
    ctl.setScrollStartWait(1500);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    // The pause includes its last millisecond: at 1500 the strip still stands, and the first step
    // falls on 1501.
    clock.advance(1500);
    QCOMPARE(ctl.picture1()->x(), 0);
    clock.advance(1);
    QCOMPARE(ctl.picture1()->x(), -1);
    QCOMPARE(ctl.picture1()->y(), -1);
}

void TestChimeiScroll::shouldStepBySpeedOver200()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(5);
    ctl.setScrollStartWait(100);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    clock.advance(100);
    // 1000 steps per second of 5 / 200 pixel each: 25 pixels a second.
    clock.advance(200, 16);
    // One step is only 0.025 pixel, so fractions have to add up over the steps; rounding each step
    // to whole pixels would keep the strip at 0. 200 steps make 5 pixels and the 1000 below
    // another 25.
    QCOMPARE(ctl.picture1()->x(), -5);
    clock.advance(1000, 16);
    QCOMPARE(ctl.picture1()->x(), -30);
}

void TestChimeiScroll::shouldReadSpeedAnewAtEveryStep()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(200);
    ctl.setScrollStartWait(0);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    clock.advance(10);
    QCOMPARE(ctl.picture1()->x(), -10);
    // Changed in the middle of a pass, without a new name: 10 steps of 1 pixel, then 10 steps of
    // 2, make 30.
    ctl.setSpeed(400);
    clock.advance(10);
    QCOMPARE(ctl.picture1()->x(), -30);
}

// Speed 0 would never move the strip. The setter and SetChimei leave the 0 alone; once the pause
// is over, the property itself has become 1.
void TestChimeiScroll::shouldTurnSpeedZeroIntoOne()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(0);
    QCOMPARE(ctl.Speed(), qint16(0));
    ctl.setScrollStartWait(50);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    QCOMPARE(ctl.Speed(), qint16(0));
    clock.advance(50);
    QCOMPARE(ctl.Speed(), qint16(1));
    // 1000 steps of 1 / 200 pixel are 5 pixels.
    clock.advance(1000, 50);
    QCOMPARE(ctl.picture1()->x(), -5);
}

void TestChimeiScroll::shouldNotPauseForNegativeScrollStartWait()
{
    // A negative wait is stored, but waits no time (instead of for ever).
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(200);
    ctl.setScrollStartWait(-1);
    QCOMPARE(ctl.ScrollStartWait(), -1);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    // Three milliseconds give three steps, so the first one comes without any delay.
    clock.advance(3);
    QCOMPARE(ctl.picture1()->x(), -3);
}

void TestChimeiScroll::shouldEndPassAfterStripWidthPlusPanel()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(200);
    ctl.setScrollStartWait(1500);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前")); // 486 pixels
    clock.advance(1500);
    // The pass is 486 + 432 = 918 pixels long, strip width plus panel width; this stops one step
    // short of its end.
    clock.advance(917, 50);
    QCOMPARE(ctl.picture1()->x(), -917);
    // The 918th pixel takes the strip a whole panel past the left edge:
    // the pass is over and the name stands at its start again.
    clock.advance(1);
    QCOMPARE(ctl.picture1()->x(), 0);
    // The pause between two passes still counts as scrolling.
    QVERIFY(ctl.isScrolling());
    clock.advance(1500, 50);
    QCOMPARE(ctl.picture1()->x(), 0);
    clock.advance(1);
    QCOMPARE(ctl.picture1()->x(), -1);
}

// ScrollStartWait is read when a pause begins: the value set during the first pass already holds
// for the pause after it.
void TestChimeiScroll::shouldReadScrollStartWaitAnewForSecondPause()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(400);
    ctl.setScrollStartWait(1000);
    ctl.setTsugiwaMode(1);
    ctl.SetChimei(QStringLiteral("市立中央病院入")); // 7 + 2 cells: 486 pixels
    QCOMPARE(ctl.picture1()->width(), 486);
    clock.advance(1000);
    ctl.setScrollStartWait(300);
    clock.advance(459, 20); // 918 pixels at 2 a step
    QCOMPARE(ctl.picture1()->x(), 0);
    // The 300 milliseconds of the new value, not the 1000 the first pause took; the step right
    // after them moves 2 pixels at Speed 400.
    clock.advance(300, 20);
    QCOMPARE(ctl.picture1()->x(), 0);
    clock.advance(1);
    QCOMPARE(ctl.picture1()->x(), -2);
}

// A name that fits ends the scroll, puts the strip back to 0 and narrows it to the panel.
void TestChimeiScroll::shouldStopAndReturnToStartOnNewName()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(200);
    ctl.setScrollStartWait(0);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    clock.advance(100, 10);
    QCOMPARE(ctl.picture1()->x(), -100);

    ctl.SetChimei(QStringLiteral("本町"));
    QCOMPARE(ctl.picture1()->x(), 0);
    QVERIFY(!ctl.isScrolling());
    // Long enough for a step left over from the old scroll to show itself.
    clock.advance(5000, 100);
    QCOMPARE(ctl.picture1()->x(), 0);
    QCOMPARE(ctl.picture1()->width(), 432);
}

// Empty text is not handled like a short name: it clears the dots but leaves width, position and
// the running scroll as they were.
void TestChimeiScroll::shouldGoOnWithEmptyStripAfterEmptyText()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setSpeed(200);
    ctl.setScrollStartWait(0);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    clock.advance(100, 10);

    ctl.SetChimei(QString());
    // The strip keeps the 486 pixels of the previous name.
    QCOMPARE(countColour(ctl.stripImage(), rgb(kBack)), 486 * 56);
    QCOMPARE(ctl.picture1()->x(), -100);
    QVERIFY(ctl.isScrolling());
    clock.advance(50, 10);
    QCOMPARE(ctl.picture1()->x(), -150);
    QCOMPARE(countColour(ctl.grab().toImage().convertToFormat(QImage::Format_RGB32), rgb(kBack)), 432 * 56);
}

void TestChimeiScroll::shouldRestartPauseForNewScrollingName()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(200);
    ctl.setScrollStartWait(500);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    // 500 milliseconds of pause and 200 steps of one pixel.
    clock.advance(700, 10);
    QCOMPARE(ctl.picture1()->x(), -200);

    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前行き"));
    QCOMPARE(ctl.picture1()->x(), 0);
    // Eleven characters of 54 pixels. The pause starts again in full, although the previous name
    // was already moving.
    QCOMPARE(ctl.picture1()->width(), 594);
    clock.advance(500, 10);
    QCOMPARE(ctl.picture1()->x(), 0);
    clock.advance(10);
    QCOMPARE(ctl.picture1()->x(), -10);
}

// SetChimei draws the strip and returns while the scroll is still to come, so a caller may change
// TsugiwaMode for one name and set it back right after the call.
void TestChimeiScroll::shouldReturnAtOnceSoCallersCanRestoreTsugiwaMode()
{
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setTsugiwaColor(kPrefix);
    ctl.setTsugiwaMode(1);
    ctl.setScrollStartWait(0);

    // The first stop of a route: no prefix for this name only.
    const qint16 saved = ctl.TsugiwaMode();
    ctl.setTsugiwaMode(0);
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    ctl.setTsugiwaMode(saved);
    QVERIFY(ctl.isScrolling());
    // Setting the mode back draws nothing: the strip keeps the name without prefix until the next
    // SetChimei.
    QCOMPARE(countColour(ctl.stripImage(), rgb(kPrefix)), 0);

    // The next stop gets its prefix again.
    ctl.SetChimei(QStringLiteral("本町"));
    QVERIFY(countColour(cellAt(ctl.stripImage(), 0), rgb(kPrefix)) > 0);
}

// The class with Q_OBJECT is declared in this source and not in a header, so the moc output has to
// be included below it.
QTEST_MAIN(TestChimeiScroll)
#include "tst_chimeiscroll.moc"
