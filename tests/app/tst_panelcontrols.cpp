// SPDX-License-Identifier: GPL-3.0-or-later
// How the board and the control panel answer the mouse: the reversed scroll
// bars, the rounded keypad buttons, the entry frames' double-click and the
// fare cells' double-click.
#include "appservices.h"
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "app/panelcommands.h"
#include "controls/chimeictl_c2.h"
#include "controls/digitlist.h"
#include "controls/k_degit.h"
#include "core/base/messages.h"
#include "core/settings/settingsstore.h"
#include "platform/companion.h"
#include "preview/seirikenpreview.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"

#include <QMenu>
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
        QScrollBar *bar = formOf(m_app->ctl()).HScroll1[0];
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
        QCOMPARE(formOf(m_app->ctl()).Label1[0]->text(), QString::number(before + bar->pageStep()));
        // At the largest value the left arrow stays there.
        bar->setValue(bar->maximum());
        QTest::mouseClick(bar, Qt::LeftButton, {}, controlCentre(bar, QStyle::SC_ScrollBarSubLine));
        QCOMPARE(bar->value(), bar->maximum());
    }

    void keypadButtonsHaveRoundedCorners()
    {
        for (const QRegion &r : m_app->ctl().buttonRegions()) {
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
            return kids.indexOf(formOf(ctl).Frame1[0]) > kids.indexOf(formOf(ctl).Frame1[1]) ? 0 : 1;
        };
        QCOMPARE(inFront(), 0);
        QCOMPARE(m_app->fareOperation().EntryMode(), 1);
        // An empty spot of the frame, right of the lists.
        QTest::mouseDClick(formOf(ctl).Frame1[0], Qt::LeftButton, {}, QPoint(125, 30));
        QCOMPARE(inFront(), 1);
        QCOMPARE(m_app->fareOperation().EntryMode(), 0);
        QTest::mouseDClick(formOf(ctl).Frame1[1], Qt::LeftButton, {}, QPoint(10, 140));
        QCOMPARE(inFront(), 0);
        QCOMPARE(m_app->fareOperation().EntryMode(), 1);
    }

    // The panel's own state lives in the settings store: what the operator
    // sets is there at once, and a write to the store shows on the control.
    void panelStateIsBoundToTheSettingsStore_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<qint64>("value");
        QTest::newRow("late night") << int(Field::LateNight) << qint64(1);
        QTest::newRow("scroll speed") << int(Field::ScrollSpeed) << qint64(750);
        QTest::newRow("scroll interval") << int(Field::ScrollInterval) << qint64(2500);
        QTest::newRow("preview open") << int(Field::PreviewOpen) << qint64(1);
    }
    void panelStateIsBoundToTheSettingsStore()
    {
        QFETCH(int, field);
        QFETCH(qint64, value);
        frmCtl &ctl = m_app->ctl();
        const frmCtlForm &form = formOf(ctl);
        SettingsStore &store = m_app->settingsStore();
        auto shown = [&]() -> qint64 {
            switch (field) {
            case Field::LateNight:
                return form.Check2->isChecked() ? 1 : 0;
            case Field::ScrollSpeed:
                return form.HScroll1[0]->value();
            case Field::ScrollInterval:
                return form.HScroll1[1]->value();
            default:
                return form.Check4->isChecked() ? 1 : 0;
            }
        };
        const qint64 initial = numberOf(store.record(), field);
        QCOMPARE(shown(), initial);

        // A write to the store (the settings file, a tool) shows on the panel.
        store.set(field, value);
        QCOMPARE(shown(), value);
        if (field == Field::PreviewOpen)
            QCOMPARE(ctl.width(), frmCtl::kClientWidthWide);
        if (field == Field::ScrollSpeed)
            QCOMPARE(m_app->form1().ChimeiCtl->Speed(), qint16(value));

        // The operator's change goes into the store.
        switch (field) {
        case Field::LateNight:
            form.Check2->click();
            break;
        case Field::ScrollSpeed:
        case Field::ScrollInterval:
            form.HScroll1[field == Field::ScrollSpeed ? 0 : 1]->setValue(int(initial));
            break;
        default:
            form.Check4->click();
            break;
        }
        QCOMPARE(numberOf(store.record(), field), initial);
        QCOMPARE(shown(), initial);

        // The whole record replaced: the panel shows the new one.
        SettingsRecord record = store.record();
        setNumber(record, field, value);
        store.replace(record);
        QCOMPARE(shown(), value);
    }

    void entryModeLivesInTheSettingsStore()
    {
        frmCtl &ctl = m_app->ctl();
        QCOMPARE(m_app->settings().ctrlDataInfo.EntryMode, qint16(1));
        QTest::mouseDClick(formOf(ctl).Frame1[0], Qt::LeftButton, {}, QPoint(125, 30));
        QCOMPARE(m_app->settings().ctrlDataInfo.EntryMode, qint16(0));
        // "R" presses the reset of the frame the store says is in front.
        QCOMPARE(m_app->panelCommands().button(PanelCommand::Reset), formOf(ctl).Command1[1]);
    }

    // Tab reaches every visible control in reading order and nothing hidden:
    // neither the entry frame behind the one in front nor the preview strip
    // of the narrow panel. The three backlight buttons are one stop, as
    // option buttons are: Tab reaches the chosen one, the arrows the others.
    void tabGoesThroughTheVisibleControlsInReadingOrder()
    {
        frmCtl &ctl = m_app->ctl();
        ctl.setSteppingEnabled(true);
        ctl.setTapeFrameEnabled(true);
        ctl.setTapeButtonsEnabled(true);
        ctl.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&ctl));
        // The controls Tab goes through from first until it comes back.
        auto tabCycle = [&](QWidget *first) {
            first->setFocus(Qt::TabFocusReason);
            QStringList seen;
            for (int i = 0; i < 60; ++i) {
                QWidget *now = ctl.focusWidget();
                if (!now || seen.contains(now->objectName()))
                    break;
                seen << now->objectName();
                QTest::keyClick(now, Qt::Key_Tab);
            }
            return seen;
        };
        const QStringList right = {
            QStringLiteral("Check1"),      QStringLiteral("Option4_0"),   QStringLiteral("Check4"),
            QStringLiteral("Command2_0"),  QStringLiteral("Command2_1"),  QStringLiteral("HScroll1_0"),
            QStringLiteral("HScroll1_1"),  QStringLiteral("Check2"),      QStringLiteral("cmdTapeBack"),
            QStringLiteral("cmdTapeNext"), QStringLiteral("cmdTapeStop"), QStringLiteral("cmdTapeSet"),
            QStringLiteral("Command4"),    QStringLiteral("Command8")};
        QStringList lists;
        for (int i = 0; i < 5; ++i)
            lists << QStringLiteral("List2_%1").arg(i);
        for (int i = 0; i < 3; ++i)
            lists << QStringLiteral("List3_%1").arg(i);
        lists << QStringLiteral("Command1_0");
        QCOMPARE(tabCycle(formOf(ctl).List2[0]), lists + right);

        // The keypad in front, the preview open: the keypad from the top
        // left, the picture and the company list last.
        QTest::mouseDClick(formOf(ctl).Frame1[0], Qt::LeftButton, {}, QPoint(125, 30));
        formOf(ctl).Check4->click();
        QStringList keypad;
        for (int index : {7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10, 11})
            keypad << QStringLiteral("CommandButton1_%1").arg(index);
        keypad << QStringLiteral("Command1_1");
        const QStringList strip = {QStringLiteral("picSeirikenPrev"), QStringLiteral("Combo1")};
        QCOMPARE(tabCycle(formOf(ctl).CommandButton1[7]), keypad + right + strip);
        QVERIFY(formOf(ctl).Frame1[0]->isHidden());

        // The arrows choose among the backlight buttons.
        formOf(ctl).Option4[0]->setFocus(Qt::TabFocusReason);
        QTest::keyClick(formOf(ctl).Option4[0], Qt::Key_Right);
        QCOMPARE(ctl.focusWidget(), formOf(ctl).Option4[1]);
        QVERIFY(ctl.backlightChosen(1));
    }

    void scrollBarsMoveWithTheArrowKeys()
    {
        QScrollBar *bar = formOf(m_app->ctl()).HScroll1[1];
        bar->setValue(1000);
        // The bar's left end is the largest value: the left arrow raises it.
        QTest::keyClick(bar, Qt::Key_Left);
        QCOMPARE(bar->value(), 1001);
        QTest::keyClick(bar, Qt::Key_Right);
        QTest::keyClick(bar, Qt::Key_Right);
        QCOMPARE(bar->value(), 999);
        QCOMPARE(m_app->settings().ctrlDataInfo.ScrollInterval, 999);
    }

    void theTicketPictureOpensItsMenuFromTheKeyboard_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("menu key") << int(Qt::Key_Menu) << int(Qt::NoModifier);
        QTest::newRow("Shift+F10") << int(Qt::Key_F10) << int(Qt::ShiftModifier);
    }
    void theTicketPictureOpensItsMenuFromTheKeyboard()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        frmCtl &ctl = m_app->ctl();
        formOf(ctl).Check4->click();
        SeirikenPreview &picture = ctl.ticketPicture();
        QVERIFY(picture.focusPolicy() & Qt::TabFocus);
        QTest::keyClick(&picture, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QVERIFY(picture.MnuHide->isVisible());
        picture.MnuHide->hide();
        // An ordinary key opens nothing.
        QTest::keyClick(&picture, Qt::Key_F10);
        QVERIFY(!picture.MnuHide->isVisible());
    }

    // Every control of the panel is read with the words beside it.
    void panelControlsHaveTheirNames()
    {
        const frmCtlForm &form = formOf(m_app->ctl());
        QCOMPARE(form.List2[0]->accessibleName(), QStringLiteral("系統 1桁目"));
        QCOMPARE(form.List2[4]->accessibleName(), QStringLiteral("系統 5桁目"));
        QCOMPARE(form.List3[2]->accessibleName(), QStringLiteral("区間 3桁目"));
        QCOMPARE(form.HScroll1[0]->accessibleName(), QStringLiteral("スクロール速度"));
        QCOMPARE(form.HScroll1[1]->accessibleName(), QStringLiteral("スクロール間隔"));
        QCOMPARE(form.Label3[0]->buddy(), form.HScroll1[0]);
        QVERIFY(!form.Combo1->accessibleName().isEmpty());
        QCOMPARE(form.picSeirikenPrev->accessibleName(), QStringLiteral("整理券プレビュー"));
        QCOMPARE(form.Check4->accessibleName(), QStringLiteral("整理券プレビューを表示"));
        QCOMPARE(form.cmdTapeStop->accessibleName(), QStringLiteral("停止"));
        for (QWidget *frame : std::initializer_list<QWidget *>{form.Frame1[0], form.Frame1[1], form.Frame6})
            QVERIFY2(!frame->accessibleName().isEmpty(), qPrintable(frame->objectName()));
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
