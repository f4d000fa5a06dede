// How the board and the control panel answer the mouse: the reversed scroll
// bars, the rounded keypad buttons, the entry frames' double-click and the
// fare cells' double-click.
#include "appservices.h"
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "controls/k_degit.h"
#include "core/base/messages.h"
#include "platform/companion.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"

#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

using namespace carnea;

namespace {

// Answers the digit setting dialog with fixed values and notes whether the
// control panel was disabled while it was open.
class DigitDialogCompanion : public QtCompanion
{
public:
    QWidget *panel = nullptr;
    bool panelDisabled = false;
    int calls = 0;
    qint32 Call_dlg100(QWidget *, qint16, DigitDialogValues &values) override
    {
        ++calls;
        panelDisabled = panel && !panel->isEnabled();
        values = {2, 1, 3};
        return 1;
    }
};

QPoint controlCentre(QScrollBar *bar, QStyle::SubControl sc)
{
    QStyleOptionSlider opt;
    opt.initFrom(bar);
    opt.orientation = bar->orientation();
    opt.minimum = bar->minimum();
    opt.maximum = bar->maximum();
    opt.sliderPosition = bar->sliderPosition();
    opt.sliderValue = bar->value();
    opt.singleStep = bar->singleStep();
    opt.pageStep = bar->pageStep();
    opt.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &opt, sc, bar).center();
}

} // namespace

class TestPanelControls : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;

private Q_SLOTS:
    void init()
    {
        m_services = std::make_unique<test::AppServices>();
        m_app = std::make_unique<Application>();
        m_app->start();
    }
    void cleanup()
    {
        m_app.reset();
        m_services.reset();
    }

    void scrollBarsMoveTheWayTheyPoint()
    {
        QScrollBar *bar = m_app->ctl().HScroll1[0];
        bar->setValue(1000);
        // The left arrow raises the value, the right arrow lowers it.
        QTest::mouseClick(bar, Qt::LeftButton, {}, controlCentre(bar, QStyle::SC_ScrollBarSubLine));
        QCOMPARE(bar->value(), 1001);
        QTest::mouseClick(bar, Qt::LeftButton, {}, controlCentre(bar, QStyle::SC_ScrollBarAddLine));
        QTest::mouseClick(bar, Qt::LeftButton, {}, controlCentre(bar, QStyle::SC_ScrollBarAddLine));
        QCOMPARE(bar->value(), 999);
        // The trough left of the thumb raises it by a page.
        const int before = bar->value();
        QTest::mouseClick(bar, Qt::LeftButton, {}, controlCentre(bar, QStyle::SC_ScrollBarSubPage));
        QCOMPARE(bar->value(), before + bar->pageStep());
        QCOMPARE(m_app->ctl().Label1[0]->text(), QString::number(before + bar->pageStep()));
        // At the largest value the left arrow stays there.
        bar->setValue(bar->maximum());
        QTest::mouseClick(bar, Qt::LeftButton, {}, controlCentre(bar, QStyle::SC_ScrollBarSubLine));
        QCOMPARE(bar->value(), bar->maximum());
    }

    void keypadButtonsHaveRoundedCorners()
    {
        for (const QRegion &r : m_app->ctl().ButtonRgn) {
            QCOMPARE(r.boundingRect(), QRect(2, 2, 26, 23));
            for (QPoint corner : {QPoint(2, 2), QPoint(27, 2), QPoint(2, 24), QPoint(27, 24)})
                QVERIFY(!r.contains(corner));
            QVERIFY(r.contains(QPoint(3, 2)));
            QVERIFY(r.contains(QPoint(2, 3)));
        }
    }

    void doubleClickOnAnEntryFrameBringsTheOtherForward()
    {
        frmCtl &ctl = m_app->ctl();
        auto inFront = [&] {
            const QObjectList kids = ctl.children();
            return kids.indexOf(ctl.Frame1[0]) > kids.indexOf(ctl.Frame1[1]) ? 0 : 1;
        };
        QCOMPARE(inFront(), 0);
        QCOMPARE(m_app->fareOperation().EntryMode(), 1);
        // An empty spot of the frame, right of the lists.
        QTest::mouseDClick(ctl.Frame1[0], Qt::LeftButton, {}, QPoint(125, 30));
        QCOMPARE(inFront(), 1);
        QCOMPARE(m_app->fareOperation().EntryMode(), 0);
        QTest::mouseDClick(ctl.Frame1[1], Qt::LeftButton, {}, QPoint(10, 140));
        QCOMPARE(inFront(), 0);
        QCOMPARE(m_app->fareOperation().EntryMode(), 1);
    }

    void doubleClickOnAFareCellSetsAllFifty()
    {
        DigitDialogCompanion companion;
        companion.panel = &m_app->ctl();
        Companion::install(&companion);
        Form1 &board = m_app->form1();
        for (int k = 0; k <= 50; ++k)
            board.Degit[k]->setValue(DegitValue(qint16(5)));
        QTest::mouseDClick(board.Degit[17], Qt::LeftButton);
        Companion::install(nullptr);
        QCOMPARE(companion.calls, 1);
        QVERIFY(companion.panelDisabled);
        QVERIFY(m_app->ctl().isEnabled());
        for (int k = 1; k <= 50; ++k) {
            QCOMPARE(board.Degit[k]->ZeroMode(), qint16(2));
            QCOMPARE(board.Degit[k]->Shift(), qint16(1));
            QCOMPARE(board.Degit[k]->FillZero(), qint16(3));
        }
        for (K_Degit *untouched : {board.Degit[0], board.TimeDegit[0], board.TimeDegit[1]}) {
            QCOMPARE(untouched->ZeroMode(), qint16(0));
            QCOMPARE(untouched->FillZero(), qint16(0));
        }
    }
};

QTEST_MAIN(TestPanelControls)
#include "tst_panelcontrols.moc"
