// SPDX-License-Identifier: GPL-3.0-or-later
// frmCtl, the control panel ("集中操作盤"): a fixed window with a black
// background, not in the task bar, from which the operator drives the board.
// Its controls are its own (app/frmctlform.h); others hear what the operator
// does through its signals, read what it shows through its accessors and
// change what it shows through its intents. The route entry, stepping,
// display clear and the announcement tape are connected by the fare operation
// and the tape wiring; this window owns the backlight, the two scroll bars,
// the late-night box, the preview toggle, the version box, the rounded keypad
// buttons, the opening of the options dialog and the close request.
//
// Late-night, the two scroll bars and the preview toggle show fields of the
// settings store: what the operator sets goes into the store, and a write to
// the store from elsewhere (the settings file, a tool) shows on the control.
//
// It is given what it works on: the display window, the settings store and
// the fare table with its route state (read for the stop name shown). What
// lies above it (the announcement tape, the program's end) it reaches through
// the signals and the handler that the application connects.
#pragma once

#include "core/fare/routeentry.h"

#include <QRegion>
#include <QWidget>

#include <array>
#include <functional>
#include <memory>

class QComboBox;
class QDialog;

namespace carnea {

class BoardLook;
class FareTable;
class Form1;
class SeirikenPreview;
class SettingsStore;
class WindowPlacement;
struct RouteState;
struct frmCtlForm;

class frmCtl : public QWidget
{
    Q_OBJECT

public:
    frmCtl(Form1 &board, SettingsStore &settings, const FareTable &fareTable, const RouteState &route,
           QWidget *parent = nullptr);
    ~frmCtl() override;

    // The load step: the display window's caption, the rounded keypad
    // buttons, then the announcement tape (tapeLoadRequested).
    void Form_Load();

    // What the close request runs: true when the program ends. Without one
    // the panel cannot be closed.
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }

    // The options dialog that "設定..." opens, asked for each time it is
    // opened (it is made the first time).
    void setOptionsDialog(std::function<QDialog *()> dialog) { m_options = std::move(dialog); }
    // What the backlight buttons put their state on the board through (not
    // owned; none: they only say which state was chosen).
    void setBoardLook(BoardLook *look) { m_look = look; }
    // "設定...": both windows disabled while the options dialog is shown
    // modally; when it has gone, both enabled again and the stop name shown
    // is drawn anew (cleared, then set again, empty when no route is set).
    void Command4_Click();

    // Intents of the other features, so that none switches the panel's
    // controls one by one.
    // Data forward, data back and display clear usable (after route setting).
    void setSteppingEnabled(bool enabled);
    // The display is cleared: entry frames, stepping, tape and scroll frame
    // unusable; restored: usable again, the tape only when usable.
    void showDisplayCleared(bool cleared, bool tapeUsable);
    // Sends entry frame index to the back (0: the digit lists, so the keypad
    // shows; 1: the keypad).
    void sendEntryFrameBack(int index);
    // The keypad's entered route and section on its labels.
    void showKeypadEntry(const QString &route, const QString &section);
    // The announcement tape's frame: its caption, whether it is usable, and
    // whether its four buttons are.
    void setTapeCaption(const QString &caption);
    void setTapeFrameEnabled(bool enabled);
    void setTapeButtonsEnabled(bool enabled);

    // The entry as the operator makes it, with the signals the operator's
    // actions give: a keypad button pressed (0 .. 9, 10 "系統", 11 "区間"),
    // the digit lists set to the digits of route and section (right-aligned,
    // leading zeros, at most five and three digits).
    void pressKeypad(int index);
    void chooseDigits(const QString &route, const QString &section);

    // What the panel shows.
    // The selected row of each route and section digit list, -1 for none.
    [[nodiscard]] std::array<int, kRouteDigits> routeDigitRows() const;
    [[nodiscard]] std::array<int, kSectionDigits> sectionDigitRows() const;
    // Whether "表示消去" is down.
    [[nodiscard]] bool displayCleared() const;
    // Whether "深夜料金" is ticked.
    [[nodiscard]] bool lateNight() const;
    // Whether backlight button index (0 OFF, 1 ON1, 2 ON2) is the chosen one.
    [[nodiscard]] bool backlightChosen(int index) const;
    // The position in the plug-in's company list (-1: none chosen).
    [[nodiscard]] int companyIndex() const;
    // The ticket preview strip's picture and company list, which the ticket
    // plug-in fills.
    [[nodiscard]] SeirikenPreview &ticketPicture();
    [[nodiscard]] QComboBox &companyList();
    // The rounded shapes of the keypad buttons by index, kept until shutdown.
    [[nodiscard]] const std::array<QRegion, 12> &buttonRegions() const { return m_buttonRgn; }

    // The backlight: state index (0 OFF, 1 ON1, 2 ON2) put on the board by
    // the board's look (its panel picture and label colour), then
    // backlightShown.
    void Option4_Click(qint16 index);
    // The version box.
    void Command8_Click();

    // The close request: true when the program ends.
    bool QueryUnload();

    // Frees the keypad shapes (shutdown).
    void releaseButtonRegions();

    // Puts the panel's bottom right corner (frame included) on that of
    // screen, or its top left corner (frame included) at topLeft; again once
    // the window system has added its frame (WindowPlacement).
    void placeAtBottomRight(const QRect &screen);
    void placeFrameAt(const QPoint &topLeft);

    // Client size of the panel; with the preview shown it is wider. With
    // the fixed frame the outer widths are 359 and 600 pixels.
    static constexpr QSize kClientSize{353, 173};
    static constexpr int kClientWidthWide = 594;
    // The range of each scroll bar: [0] speed 1 .. 2000, [1] pause 0 .. 3000.
    static constexpr std::array<int, 2> kBarMinimum{1, 0};
    static constexpr std::array<int, 2> kBarMaximum{2000, 3000};

Q_SIGNALS:
    // The last step of the load step: the announcement tape prepares itself.
    void tapeLoadRequested();
    // The backlight handler has run for state index (0 OFF, 1 ON1, 2 ON2).
    void backlightShown(int index);
    // What the operator does.
    void entryFrameDoubleClicked(int frame); // 0 digit lists, 1 keypad
    void resetClicked(int frame);            // "リセット" of frame 0 or 1
    void dataStepClicked(int index);         // 0 "データ戻し", 1 "データ送り"
    // A digit list's selection changed, by mouse or by keys.
    void routeDigitChosen(int list);
    void sectionDigitChosen(int list);
    void keypadPressed(int index);
    void displayClearClicked(bool checked);
    void tapeBackClicked();
    void tapeNextClicked();
    void tapeStopClicked();
    void tapeSetClicked();

protected:
    void closeEvent(QCloseEvent *event) override;
    // The window manager may minimise the panel although it asks for no
    // minimise box; the panel is the only way to end the program, so it
    // comes back at once.
    void changeEvent(QEvent *event) override;

private:
    friend frmCtlForm &formOf(frmCtl &panel);
    friend const frmCtlForm &formOf(const frmCtl &panel);

    void connectForm();
    // The preview toggle: ticked widens the panel to show the strip and
    // offers "<<", clear narrows it and offers ">>".
    void Check4_Click(bool checked);
    // Value label and stop-name display after a change of HScroll1[index].
    void HScroll1_Change(int index);
    // The store's field shown again on its control.
    void showField(int field);
    void showStoredFields();

    Form1 &m_board;
    SettingsStore &m_store;
    const FareTable &m_fareTable;
    const RouteState &m_route;
    std::unique_ptr<frmCtlForm> m_form;
    WindowPlacement *m_placement = nullptr;
    std::array<QRegion, 12> m_buttonRgn;
    std::function<bool()> m_closeHandler;
    std::function<QDialog *()> m_options;
    BoardLook *m_look = nullptr;
    bool m_asking = false;
};

} // namespace carnea
