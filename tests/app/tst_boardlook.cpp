// SPDX-License-Identifier: GPL-3.0-or-later
// The board's look on the real board: what applying the options puts on the
// labels, cells, clocks, stop-name display and backlight, in which order,
// and what a settings load puts on the cells and the stop-name display.
#include "appservices.h"
#include "app/application.h"
#include "app/boardlook.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/base/colour.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QLabel>
#include <QTest>

using namespace carnea;

namespace {

// Starts a real application for each test and works on its board and panel through a BoardLook
// made here, so results are read from the widgets themselves. A test changes the live record or
// fills one of its own, passes it to applyOptions(), showLoadedSettings() or showBacklight(), and
// compares. The backlight buttons are set first, because applying reads which one is chosen. Each
// panel slot gets a plain picture of its own colour, so comparing pictures tells which backlight
// was applied.
QImage plainImage(QRgb colour)
{
    QImage image(632, 322, QImage::Format_RGB32);
    image.fill(colour);
    return image;
}

} // namespace

class TestBoardLook : public QObject
{
    Q_OBJECT

    std::unique_ptr<test::AppServices> m_services;
    std::unique_ptr<Application> m_app;
    // Works on the application's board and panel, so it is declared after m_app and dropped before
    // it.
    std::unique_ptr<BoardLook> m_look;

    Form1 &board() { return m_app->form1(); }
    // The application's own record by reference: a change made through it also reaches steps that
    // take no record, such as reapplyBacklight().
    SettingsRecord &record() { return m_app->settingsStore().record(); }
    QAbstractButton *backlightButton(int index)
    {
        // The buttons are found by object name, Option4_0 for OFF to Option4_2 for ON2.
        return m_app->ctl().findChild<QAbstractButton *>(QStringLiteral("Option4_%1").arg(index));
    }
    // Chooses backlight button index on the control panel; -1 chooses none.
    void chooseBacklight(int index)
    {
        // A button group that is exclusive does not let its checked button be unchecked, so the
        // rule is lifted while each state is set. setChecked() is used instead of a click, so
        // choosing a button is not a user's press of it.
        for (int i = 0; i < 3; ++i) {
            QAbstractButton *b = backlightButton(i);
            QVERIFY(b);
            if (b->group())
                b->group()->setExclusive(false);
            b->setChecked(i == index);
            // For -1 the rule stays off, which allows the state with no button chosen.
            if (b->group())
                b->group()->setExclusive(index >= 0);
        }
    }
    // Every panel slot a picture of its own, so that the panel shown tells
    // which backlight was applied.
    void markPanelSlots()
    {
        // The three pictures must differ from each other, or panelShown() would report the lower
        // of two equal slots.
        board().imgRes[0] = plainImage(qRgb(10, 0, 0));
        board().imgRes[1] = plainImage(qRgb(0, 20, 0));
        board().imgRes[2] = plainImage(qRgb(0, 0, 30));
    }
    int panelShown()
    {
        // Compares the pictures by content and returns the first slot that matches.
        for (int s = 0; s < 3; ++s)
            if (board().Picture() == board().imgRes[size_t(s)])
                return s;
        // The picture shown comes from none of the slots, as right after start-up before a
        // backlight is applied.
        return -1;
    }
    Colour labelColour(int k)
    {
        const QColor c = board().lblSeiriNum[size_t(k)]->palette().color(QPalette::WindowText);
        // Packs the colour as the settings do, red in the lowest byte: red 0x56, green 0x34 and
        // blue 0x12 give 0x123456.
        return Colour(c.red() | (c.green() << 8) | (c.blue() << 16));
    }

private Q_SLOTS:
    void init()
    {
        m_services = std::make_unique<test::AppServices>();
        m_app = std::make_unique<Application>();
        m_app->start();
        m_look = std::make_unique<BoardLook>(board(), m_app->ctl());
        // Comes after start(), which fills slots with the built-in picture and would overwrite the
        // marks.
        markPanelSlots();
    }
    void cleanup()
    {
        // The reverse of init(): the look before the widgets it works on, the services last.
        m_look.reset();
        m_app.reset();
        m_services.reset();
    }

    void shouldApplyTheOptions_data()
    {
        // Each row sets one field by its name in the settings, chooses a backlight, and names one
        // reading in the table of the test together with its expected value.
        QTest::addColumn<QString>("field");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<int>("backlight"); // the chosen backlight button, -1 none
        QTest::addColumn<QString>("check");
        QTest::addColumn<qint64>("expected");
        QTest::newRow("labels hidden") << "UseSeiriNumAuto" << qint64(0) << 0 << "visible" << qint64(0);
        QTest::newRow("labels shown") << "UseSeiriNumAuto" << qint64(1) << 0 << "visible" << qint64(1);
        // Style 8 starts the numbers one label later, so label 2 reads 1; the reading is coded as
        // 1 for that text and 2 for the padded number.
        QTest::newRow("style") << "SeiriNumStyle" << qint64(8) << 0 << "label2" << qint64(1);
        QTest::newRow("zero pad") << "SeiriNumZeroPad" << qint64(1) << 0 << "label2" << qint64(2);
        QTest::newRow("OFF colour") << "SeiriNumColorOff" << qint64(0x010203) << 0 << "labelColour" << qint64(0x010203);
        QTest::newRow("ON1 colour") << "SeiriNumColorOn1" << qint64(0x0000FF) << 1 << "labelColour" << qint64(0x0000FF);
        QTest::newRow("ON1 ends with the ON1 panel")
            << "SeiriNumColorOn1" << qint64(0x0000FF) << 1 << "panel" << qint64(1);
        QTest::newRow("ON2 colour") << "SeiriNumColorOn2" << qint64(0x00FF00) << 2 << "labelColour" << qint64(0x00FF00);
        // With no button chosen the two answers part: the label colour asked for is black, not the
        // OFF colour set here, while the panel of the next row falls through to ON2.
        QTest::newRow("none chosen: black label colour")
            << "SeiriNumColorOff" << qint64(0x010203) << -1 << "chosenColour" << qint64(0);
        QTest::newRow("none chosen: ON2 panel") << "SeiriNumColorOff" << qint64(0x010203) << -1 << "panel" << qint64(2);
        QTest::newRow("cell background") << "DegitBackColor" << qint64(0x111111) << 0 << "cellBack" << qint64(0x111111);
        // This row reads one clock and the next row another, so between them more than one clock
        // is seen to follow the cells.
        QTest::newRow("clock takes the cells' lit colour")
            << "DegitLitColor" << qint64(0x222222) << 0 << "clockLit" << qint64(0x222222);
        QTest::newRow("clock takes the cells' unlit colour")
            << "DegitBaseForeColor" << qint64(0x333333) << 0 << "clockBase" << qint64(0x333333);
        // The field set here only fills the row. What counts is that the record has no font mode
        // chosen, which reaches the display as -1.
        QTest::newRow("no font chosen gives -1") << "ChimeiFontBold" << qint64(0) << 0 << "fontMode" << qint64(-1);
        QTest::newRow("no prefix font chosen gives -1")
            << "ChimeiFontBold" << qint64(0) << 0 << "tsugiwaFontMode" << qint64(-1);
        QTest::newRow("font") << "ChimeiFontMode" << qint64(4) << 0 << "fontMode" << qint64(4);
        QTest::newRow("bold 1") << "ChimeiFontBold" << qint64(1) << 0 << "bold" << qint64(1);
        QTest::newRow("prefix bold 1") << "ChimeiTsugiwaBold" << qint64(1) << 0 << "tsugiwaBold" << qint64(1);
        QTest::newRow("prefix mode") << "ChimeiTsugiwaMode" << qint64(2) << 0 << "tsugiwaMode" << qint64(2);
        QTest::newRow("prefix colour") << "ChimeiTsugiwaColor" << qint64(0x445566) << 0 << "tsugiwaColor"
                                       << qint64(0x445566);
        QTest::newRow("name colour") << "ChimeiForeColor" << qint64(0x778899) << 0 << "fore" << qint64(0x778899);
        QTest::newRow("name background") << "ChimeiBackColor" << qint64(0x0A0B0C) << 0 << "back" << qint64(0x0A0B0C);
    }
    void shouldApplyTheOptions()
    {
        QFETCH(QString, field);
        QFETCH(qint64, value);
        QFETCH(int, backlight);
        QFETCH(QString, check);
        QFETCH(qint64, expected);
        // Done before the options are applied, because applying them ends with the backlight of
        // the chosen button.
        chooseBacklight(backlight);
        setNumber(record(), findSettingsField(field), value);
        m_look->applyOptions(record());
        const ChimeiCtl_C2 &name = *board().ChimeiCtl;
        const QString label2 = board().lblSeiriNum[2]->text();
        // Every reading is taken for every row and widened to qint64, so one comparison serves
        // them all.
        const QHash<QString, qint64> seen = {
            {QStringLiteral("visible"), !board().lblSeiriNum[50]->isHidden()},
            // 1: "１" on label 2, 2: "０１", other: anything else.
            {QStringLiteral("label2"),
             label2 == QStringLiteral("１")         ? 1
                 : label2 == QStringLiteral("０２") ? 2
                                                    : 0},
            {QStringLiteral("labelColour"), labelColour(50)},
            {QStringLiteral("chosenColour"), m_look->labelColour(record().panelInfo)},
            {QStringLiteral("panel"), panelShown()},
            {QStringLiteral("cellBack"), board().Degit[50]->BackColor()},
            {QStringLiteral("clockLit"), board().TimeDegit[1]->DegitForeColor()},
            {QStringLiteral("clockBase"), board().TimeDegit[0]->BaseForeColor()},
            {QStringLiteral("fontMode"), name.FontMode()},
            {QStringLiteral("tsugiwaFontMode"), name.TsugiwaFontMode()},
            {QStringLiteral("bold"), name.FontBold()},
            {QStringLiteral("tsugiwaBold"), name.TsugiwaBold()},
            {QStringLiteral("tsugiwaMode"), name.TsugiwaMode()},
            {QStringLiteral("tsugiwaColor"), name.TsugiwaColor()},
            {QStringLiteral("fore"), name.ForeColor()},
            {QStringLiteral("back"), name.BackColor()},
        };
        // Without this a misspelt name would read as 0 and quietly pass in the rows that expect 0.
        QVERIFY(seen.contains(check));
        QCOMPARE(seen.value(check), expected);
    }

    // Style 8 puts "券無し" on label 1 and 1 .. 49 on labels 2 .. 50; with the
    // leading zero style 3 puts "０２" on label 2, also while the labels are
    // hidden.
    void shouldWriteTheLabelsInTheChosenStyle()
    {
        // The labels are switched off here and stay off for both styles, so the texts are shown to
        // be written even while nobody sees them.
        record().panelInfo.UseSeiriNumAuto = 0;
        record().panelInfo.SeiriNumStyle = 3;
        record().panelInfo.SeiriNumZeroPad = 1;
        m_look->applyOptions(record());
        QCOMPARE(board().lblSeiriNum[2]->text(), QStringLiteral("０２"));
        // Label 1 stands for having no number, so it carries a word, in the font for words, and
        // the leading zero does not touch it.
        QCOMPARE(board().lblSeiriNum[1]->text(), QStringLiteral("な し"));
        QCOMPARE(board().lblSeiriNum[1]->font().family(), Form1::labelWordFont().family());
        QVERIFY(board().lblSeiriNum[1]->isHidden());
        record().panelInfo.SeiriNumStyle = 8;
        record().panelInfo.SeiriNumZeroPad = 0;
        m_look->applyOptions(record());
        QCOMPARE(board().lblSeiriNum[1]->text(), QStringLiteral("券無し"));
        QCOMPARE(board().lblSeiriNum[2]->text(), QStringLiteral("１"));
        QCOMPARE(board().lblSeiriNum[50]->text(), QStringLiteral("４９"));
    }

    // Applying the options: bold only for 1 (a damaged 2 or -1 is not).
    // Loading a file: the prefix is bold for anything but 0.
    void shouldReadTheBoldFlagsAsEachStepDoes_data()
    {
        QTest::addColumn<int>("flag");
        QTest::addColumn<bool>("applied");
        QTest::addColumn<bool>("loaded");
        QTest::newRow("0") << 0 << false << false;
        QTest::newRow("1") << 1 << true << true;
        QTest::newRow("2") << 2 << false << true;
        QTest::newRow("-1") << -1 << false << true;
    }
    void shouldReadTheBoldFlagsAsEachStepDoes()
    {
        QFETCH(int, flag);
        QFETCH(bool, applied);
        QFETCH(bool, loaded);
        // The two rules are checked alone first, then through the display, so a failure tells
        // whether the rule or its use is wrong.
        QCOMPARE(BoardLook::appliedBold(qint16(flag)), applied);
        QCOMPARE(BoardLook::loadedPrefixBold(qint16(flag)), loaded);
        record().chimeiInfo.ChimeiFontBold = qint16(flag);
        record().chimeiInfo.ChimeiTsugiwaBold = qint16(flag);
        // Loading comes before applying, so the same display changes its mind: with flag 2 the
        // prefix is bold after the load and no longer bold after the options.
        m_look->showLoadedSettings(record());
        QCOMPARE(board().ChimeiCtl->TsugiwaBold(), loaded);
        m_look->applyOptions(record());
        QCOMPARE(board().ChimeiCtl->FontBold(), applied);
        QCOMPARE(board().ChimeiCtl->TsugiwaBold(), applied);
    }

    // The backlight again: OFF, else ON1, else ON2; the labels take its colour.
    void shouldReapplyTheChosenBacklight_data()
    {
        QTest::addColumn<int>("chosen");
        QTest::addColumn<int>("panel");
        QTest::newRow("OFF") << 0 << 0;
        QTest::newRow("ON1") << 1 << 1;
        QTest::newRow("ON2") << 2 << 2;
        QTest::newRow("none") << -1 << 2;
    }
    void shouldReapplyTheChosenBacklight()
    {
        QFETCH(int, chosen);
        QFETCH(int, panel);
        // reapplyBacklight() is given no record, so finding this colour on a label shows that it
        // reads the live settings.
        record().panelInfo.SeiriNumColorOn2 = 0x00ABCDEF;
        chooseBacklight(chosen);
        m_look->reapplyBacklight();
        // With none chosen the answer is 2, not -1: callers receive a state that has a panel.
        QCOMPARE(m_look->chosenBacklight(), qint16(panel));
        QCOMPARE(panelShown(), panel);
        // Only ON2 was given a colour of its own here, so the other rows check just the panel.
        if (panel == 2)
            QCOMPARE(labelColour(1), Colour(0x00ABCDEF));
    }

    // A state outside 0 .. 2 leaves the picture and makes the labels black;
    // a user panel whose file is gone leaves the picture and takes the
    // state's colour, without a word.
    void shouldShowABacklightStateAsItsButtonDoes()
    {
        // A copy: the changes below reach showBacklight() through its argument and leave the live
        // settings alone.
        PanelInfo panel = record().panelInfo;
        m_look->showBacklight(panel, 1);
        QCOMPARE(panelShown(), 1);
        QCOMPARE(labelColour(7), panel.SeiriNumColorOn1);
        m_look->showBacklight(panel, 3);
        // Slot 1 is still up from the call before, which shows that state 3 did not touch the
        // picture.
        QCOMPARE(panelShown(), 1);
        QCOMPARE(labelColour(7), Colour(0));
        panel.PanelAuto = kNotChosen;
        panel.PanelIndividual = kChosen;
        panel.PanelOn2BuiltIn = kNotChosen;
        panel.PanelOn2User = kChosen;
        panel.PanelOn2File = QStringLiteral("/no/such/panel.bmp");
        panel.SeiriNumColorOn2 = 0x00123456;
        m_look->showBacklight(panel, 2);
        // Still slot 1, not the ON2 slot: a missing user picture does not fall back to the picture
        // kept for that state.
        QCOMPARE(panelShown(), 1);
        QCOMPARE(labelColour(7), Colour(0x00123456));
        QVERIFY(m_services->messages().messages().empty());
    }

    // After a load: blank cells with their own digit settings in the saved
    // colours, the clocks in the same colours, the stop-name display's
    // colours and prefix; its faces wait for the options.
    void shouldShowALoadedFileOnTheCells()
    {
        // A record apart from the live one, with colours that all differ, so a value that lands in
        // the wrong place is noticed.
        SettingsRecord r;
        r.degitInfo.DegitBackColor = 0x010203;
        r.degitInfo.DegitBaseForeColor = 0x040506;
        r.degitInfo.DegitLitColor = 0x070809;
        r.chimeiInfo.ChimeiBackColor = 0x0D0E0F;
        r.chimeiInfo.ChimeiForeColor = 0x0A0B0C;
        r.chimeiInfo.ChimeiTsugiwaMode = 1;
        r.chimeiInfo.ChimeiTsugiwaColor = 0x102030;
        r.chimeiInfo.ChimeiTsugiwaFontMode = 2;
        r.chimeiInfo.ChimeiFontMode = 3;
        r.chimeiInfo.ChimeiFontBold = 1;
        // Entries count from 0 and cells from 1: entry 9 belongs to cell 10 and entry 49 to cell
        // 50.
        r.DegitSetInfo[9] = DegitSetEntry{1, 2, 1};
        r.DegitSetInfo[49] = DegitSetEntry{2, 0, 1};
        // A cell with a number in it, so that the blank found below is the work of the load.
        board().Degit[10]->setValue(DegitValue(qint16(123)));
        // Kept to show that the load leaves the font mode as it was, although the record asks for
        // 3.
        const qint16 fontMode = board().ChimeiCtl->FontMode();
        m_look->showLoadedSettings(r);
        for (int k = 1; k <= 50; ++k) {
            const K_Degit *cell = board().Degit[size_t(k)];
            // A blank cell holds a single space, not an empty text.
            QCOMPARE(cell->Value().text(), QStringLiteral(" "));
            QCOMPARE(cell->BackColor(), 0x010203u);
            QCOMPARE(cell->BaseForeColor(), 0x040506u);
            QCOMPARE(cell->DegitForeColor(), 0x070809u);
        }
        // The entry {1, 2, 1} is read back in the order shift, zero mode, zero fill.
        QCOMPARE(board().Degit[10]->Shift(), 1);
        QCOMPARE(board().Degit[10]->ZeroMode(), 2);
        QCOMPARE(board().Degit[10]->FillZero(), 1);
        for (const K_Degit *clock : board().TimeDegit) {
            QCOMPARE(clock->BackColor(), 0x010203u);
            QCOMPARE(clock->DegitForeColor(), 0x070809u);
        }
        const ChimeiCtl_C2 &name = *board().ChimeiCtl;
        QCOMPARE(name.BackColor(), 0x0D0E0Fu);
        QCOMPARE(name.ForeColor(), 0x0A0B0Cu);
        QCOMPARE(name.TsugiwaMode(), qint16(1));
        QCOMPARE(name.TsugiwaColor(), 0x102030u);
        // The prefix takes its font mode at once, unlike the name, whose font mode and bold are
        // checked next.
        QCOMPARE(name.TsugiwaFontMode(), qint16(2));
        QCOMPARE(name.FontMode(), fontMode);
        // The record asks for bold, yet the name is not bold until the options are applied.
        QVERIFY(!name.FontBold());
        // What a save reads back.
        const auto cells = m_look->cellSettings();
        // The settings are collected from the cells again, so the entries have to survive the way
        // there and back under the same index.
        QCOMPARE(cells[9], (DegitSetEntry{1, 2, 1}));
        QCOMPARE(cells[49], (DegitSetEntry{2, 0, 1}));
        // A cell whose entry was never set gives back the default entry.
        QCOMPARE(cells[0], DegitSetEntry{});
    }
};

QTEST_MAIN(TestBoardLook)
#include "tst_boardlook.moc"
