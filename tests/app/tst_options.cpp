// SPDX-License-Identifier: GPL-3.0-or-later
// "設定..." on the control panel and the options reaching the real board
// after "OK".
#include "appservices.h"
#include "app/application.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/base/colour.h"
#include "core/io/cp932.h"
#include "core/fare/hy3format.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "settings/frmoption.h"
#include "testsupport.h"

#include <QAbstractButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using namespace carnea;

// Checks the way from the settings store to the windows. A test changes fields in the store and
// then applies them, either by calling SetProp() or by going through the real dialog with
// openAndPressOk(), and reads the result from the board. Each test gets a new Application on new
// services, so settings and routes do not carry over.
class TestOptions : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;

    Form1 &board() { return m_app->form1(); }
    frmCtl &ctl() { return m_app->ctl(); }
    frmOption &options() { return m_app->frmOption(); }
    SettingsStore &store() { return m_app->settingsStore(); }
    // Compares each pixel with the top left one, so a strip of one colour counts as blank,
    // whatever that colour is; so does an image with no pixels.
    bool stripBlank()
    {
        const QImage strip = board().ChimeiCtl->stripImage();
        for (int y = 0; y < strip.height(); ++y)
            for (int x = 0; x < strip.width(); ++x)
                if (strip.pixel(x, y) != strip.pixel(0, 0))
                    return false;
        return true;
    }
    // The starting values are the opposite of what the test expects, so a dialog that never opened
    // makes it fail.
    struct WhileOpen
    {
        bool shown = false;
        bool modal = false;
        bool boardEnabled = true;
        bool panelEnabled = true;
    };
    // Presses "設定..." and, once the dialog stands, "OK".
    WhileOpen openAndPressOk()
    {
        WhileOpen seen;
        // Has to be queued before the button is pressed: the click below returns only when the
        // dialog has closed, and the timer fires in the event loop the dialog runs meanwhile. For
        // the same reason seen can be captured by reference.
        QTimer::singleShot(0, this, [this, &seen] {
            seen.shown = options().isVisible();
            seen.modal = options().isModal();
            seen.boardEnabled = board().isEnabled();
            seen.panelEnabled = ctl().isEnabled();
            // Command4 of the dialog is its "OK"; the button of the same name on the panel opens
            // the dialog.
            options().control<QAbstractButton>(QStringLiteral("Command4"))->click();
        });
        formOf(ctl()).Command4->click();
        return seen;
    }

private Q_SLOTS:
    void init()
    {
        m_services = std::make_unique<test::AppServices>(test::AppServices::Time::Manual);
        m_app = std::make_unique<Application>();
        m_app->start();
    }
    void cleanup()
    {
        // The application goes first, as it runs on the services.
        m_app.reset();
        m_services.reset();
    }

    void shouldOpenModallyWithBothWindowsDisabled()
    {
        QVERIFY(!options().isVisible());
        // Draws a name without any route, so that the blank strip at the end proves a redraw.
        board().ChimeiCtl->SetChimei(QStringLiteral("東京駅"));
        QVERIFY(!stripBlank());
        const WhileOpen seen = openAndPressOk();
        QVERIFY(seen.shown);
        QVERIFY(seen.modal);
        QVERIFY(!seen.boardEnabled);
        QVERIFY(!seen.panelEnabled);
        QVERIFY(!options().isVisible());
        QVERIFY(board().isEnabled());
        QVERIFY(ctl().isEnabled());
        // No route set: the stop name drawn again is the empty one.
        QVERIFY(stripBlank());
    }

    void shouldDrawTheStopNameAgainWithTheNewLook()
    {
        std::vector<hy3::Record> rows(2);
        rows[0].name = cp932::encode(QStringLiteral("駅前"));
        rows[1].name = cp932::encode(QStringLiteral("本町"));
        QVERIFY(test::writeFile(m_dir.filePath(QStringLiteral("7.hy3")), hy3::serialize(rows)));
        // The folder goes in through the store; route 7 is then read from 7.hy3 there.
        store().setText(Field::FareDataDir, m_dir.path());
        FareOperation &op = m_app->fareOperation();
        // Key 10 starts the route entry and 7 is its digit; Command1_Click(1) sets the route, and
        // Command2_Click(1) steps from 駅前 to 本町.
        op.CommandButton1_Click(10);
        op.CommandButton1_Click(7);
        QVERIFY(op.Command1_Click(1));
        op.Command2_Click(1);
        QVERIFY(options().isHidden());

        store().set(Field::ChimeiForeColor, 0x0000FF);
        openAndPressOk();
        // A separate control with the board's layout draws the same name, giving the strip to
        // expect. As its look is taken from the board, equal strips alone would not show that the
        // new colour arrived, so ForeColor() is checked as well.
        ChimeiCtl_C2 reference;
        reference.setLayoutData(board().ChimeiCtl->layoutData());
        reference.SetChimei(QStringLiteral("本町"));
        QCOMPARE(board().ChimeiCtl->ForeColor(), quint32(0x0000FF));
        QCOMPARE(board().ChimeiCtl->stripImage(), reference.stripImage());
    }

    void shouldHideTheLabelsButStillStyleAndColourThem()
    {
        store().set(Field::UseSeiriNumAuto, 0);
        store().set(Field::SeiriNumStyle, 3);
        store().set(Field::SeiriNumColorOff, 0x010203);
        // Applies the store to the board directly, without the dialog.
        m_app->SetProp();
        // isHidden() tells whether the label itself was hidden, whereas isVisible() would also
        // depend on the window.
        for (int k = 1; k <= 50; ++k)
            QVERIFY(board().lblSeiriNum[k]->isHidden());
        // A second form given style 3 supplies the expected text, so the wording is not repeated
        // here.
        Form1 reference;
        reference.SeirikenNumSet(3, 0);
        QCOMPARE(board().lblSeiriNum[1]->text(), reference.lblSeiriNum[1]->text());
        QCOMPARE(board().lblSeiriNum[50]->palette().color(QPalette::WindowText).rgb(),
                 QColor::fromRgb(rgbFromColour(0x010203)).rgb());
        store().set(Field::UseSeiriNumAuto, 1);
        m_app->SetProp();
        QVERIFY(!board().lblSeiriNum[25]->isHidden());
    }

    void shouldEndWithTheOn1ColourAndPanel()
    {
        const QString picture = m_dir.filePath(QStringLiteral("on1.bmp"));
        // The picture has the board's size and a single colour, so one pixel is enough to
        // recognise it; BMP keeps that colour exactly.
        QImage image(632, 322, QImage::Format_RGB32);
        image.fill(Qt::red);
        QVERIFY(image.save(picture, "BMP"));
        // The two choices of a pair are separate fields, so one is cleared and the other set:
        // individual panels instead of automatic, then the user's file instead of the built-in
        // picture.
        store().set(Field::PanelAuto, kNotChosen);
        store().set(Field::PanelIndividual, kChosen);
        store().set(Field::PanelOn1BuiltIn, kNotChosen);
        store().set(Field::PanelOn1User, kChosen);
        store().setText(Field::PanelOn1File, picture);
        store().set(Field::SeiriNumColorOn1, 0x00FF0000);
        // Chooses the backlight state the On1 fields belong to; their picture and colour must be
        // the ones left at the end.
        formOf(ctl()).Option4[1]->click();
        // Removes the picture the press may have set, so the red one found below has to come from
        // "OK".
        board().setPicture(QImage());
        openAndPressOk();
        QCOMPARE(board().Picture().pixel(10, 10), QColor(Qt::red).rgb());
        for (int k : {1, 50})
            QCOMPARE(board().lblSeiriNum[k]->palette().color(QPalette::WindowText).rgb(),
                     QColor::fromRgb(rgbFromColour(0x00FF0000)).rgb());
    }

    void shouldGiveTheClockCellsTheFareCellsColours()
    {
        // Three different values, so that two colours exchanged on the way would be noticed.
        store().set(Field::DegitBackColor, 0x101010);
        store().set(Field::DegitBaseForeColor, 0x202020);
        store().set(Field::DegitLitColor, 0x303030);
        openAndPressOk();
        // The first and last fare cells and both clock cells: the Degit fields have no separate
        // counterpart set here for the clock.
        for (K_Degit *cell : {board().Degit[1], board().Degit[50], board().TimeDegit[0], board().TimeDegit[1]}) {
            QCOMPARE(cell->BackColor(), quint32(0x101010));
            QCOMPARE(cell->BaseForeColor(), quint32(0x202020));
            QCOMPARE(cell->DegitForeColor(), quint32(0x303030));
        }
    }
};

QTEST_MAIN(TestOptions)
#include "tst_options.moc"
