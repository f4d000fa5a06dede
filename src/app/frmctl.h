// frmCtl, the control panel ("集中操作盤"): a fixed window with a black
// background, not in the task bar, from which the operator drives the board.
// Every control is a public member under its form name; arrays of like
// controls are indexed containers (Command2[1] is "データ送り"). The route
// entry, stepping, display clear and late-night handlers are connected by the
// fare operation; this window owns the backlight, the two scroll bars, the
// version box, the rounded keypad buttons, the opening of the options dialog
// and the close request.
//
// It is given what it works on: the display window, the settings record and
// the fare table with its route state (read for the stop name shown). What
// lies above it (the announcement tape, the program's end) it reaches through
// the signal and the handler that the application connects.
#pragma once

#include "controls/panelbutton.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRegion>
#include <QScrollBar>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QDialog;

namespace carnea {

class FareTable;
class Form1;
class SeirikenPreview;
struct RouteState;
struct SettingsRecord;

// A frame that reports double-clicks (the entry frames switch on them).
class EntryFrame : public QGroupBox
{
    Q_OBJECT
public:
    using QGroupBox::QGroupBox;
Q_SIGNALS:
    void DblClick();

protected:
    void mouseDoubleClickEvent(QMouseEvent *event) override;
};

class frmCtl : public QWidget
{
    Q_OBJECT

public:
    frmCtl(Form1 &board, SettingsRecord &settings, const FareTable &fareTable,
           const RouteState &route, QWidget *parent = nullptr);
    ~frmCtl() override;

    // The load step: the display window's caption, the rounded keypad
    // buttons, then the announcement tape (tapeLoadRequested).
    void Form_Load();

    // What the close request runs: true when the program ends. Without one
    // the panel cannot be closed.
    void setCloseHandler(std::function<bool()> handler) { m_closeHandler = std::move(handler); }

    // The options dialog that "設定..." opens.
    void setOptionsDialog(QDialog *dialog) { m_options = dialog; }
    // "設定...": both windows disabled while the options dialog is shown
    // modally; when it has gone, both enabled again and the stop name shown
    // is drawn anew (cleared, then set again, empty when no route is set).
    void Command4_Click();

    // Intents of the other features, so that none switches the panel's
    // widgets one by one.
    // Data forward, data back and display clear usable (after route setting).
    void setSteppingEnabled(bool enabled);
    // The display is cleared: entry frames, stepping, tape and scroll frame
    // unusable; restored: usable again, the tape only when usable.
    void showDisplayCleared(bool cleared, bool tapeUsable);

    // Whether backlight button index (0 OFF, 1 ON1, 2 ON2) is the chosen one.
    [[nodiscard]] bool backlightChosen(int index) const;

    // The backlight: the panel picture of state index (0 OFF, 1 ON1, 2 ON2)
    // behind the display window and the state's colour on the labels.
    void Option4_Click(qint16 index);
    // Value label and stop-name display after a change of HScroll1[index].
    void HScroll1_Change(int index);
    // The version box.
    void Command8_Click();

    // The close request: true when the program ends.
    bool QueryUnload();

    // Frame1[0]: digit lists; Frame1[1]: keypad. Both at one place.
    std::array<EntryFrame *, 2> Frame1{};
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    std::array<QListWidget *, 5> List2{};
    std::array<QListWidget *, 3> List3{};
    // Command1[0] in the digit-list frame, Command1[1] in the keypad frame.
    std::array<QPushButton *, 2> Command1{};
    // 0 .. 9 by digit, 10 "系統", 11 "区間".
    std::array<QPushButton *, 12> CommandButton1{};
    // Entered route, "-", entered section.
    std::array<QLabel *, 3> Label2{};
    QPushButton *Check1 = nullptr; // "表示消去", push-style check box
    // Command2[0] "データ戻し", Command2[1] "データ送り".
    std::array<QPushButton *, 2> Command2{};
    QGroupBox *grpK_Tape = nullptr;
    QPushButton *cmdTapeBack = nullptr;
    QPushButton *cmdTapeNext = nullptr;
    QPushButton *cmdTapeStop = nullptr;
    QPushButton *cmdTapeSet = nullptr;
    QGroupBox *Frame2 = nullptr;
    // "OFF", "ON1", "ON2": push-style option buttons.
    std::array<QPushButton *, 3> Option4{};
    QGroupBox *Frame6 = nullptr;
    std::array<QLabel *, 2> Label3{};
    std::array<QLabel *, 2> Label1{};
    // [0] scroll speed 2000 (left) .. 1 (right); [1] interval 3000 .. 0.
    std::array<QScrollBar *, 2> HScroll1{};
    QCheckBox *Check2 = nullptr;   // "深夜料金"
    QPushButton *Command4 = nullptr; // "設定..."
    QPushButton *Command8 = nullptr; // version
    QPushButton *Check4 = nullptr;   // ">>", push-style check box
    // The ticket preview strip, right of the narrow panel's edge.
    QLabel *Label4 = nullptr;
    SeirikenPreview *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr; // the plug-in's company names

    // The preview toggle: ticked widens the panel to show the strip and
    // offers "<<", clear narrows it and offers ">>". Runs on every change of
    // Check4, by click or by setChecked.
    void Check4_Click(bool checked);

    // The keypad buttons' rounded shapes, kept until shutdown.
    std::array<QRegion, 12> ButtonRgn;
    // Frees the keypad shapes (shutdown).
    void releaseButtonRegions();

    // Puts the panel's bottom right corner (frame included) on that of
    // screen. Where the window manager reports its frame only after the
    // panel is shown, the panel is placed again as soon as the frame is
    // known (at a paint, a move or an activation), unless something else has
    // moved it in between (the settings file).
    void placeAtBottomRight(const QRect &screen);
    // Puts the panel's top left corner (frame included) at topLeft, again
    // once the window system has added its frame, unless it was moved in
    // between.
    void placeFrameAt(const QPoint &topLeft);

    // Client size of the panel; with the preview shown it is wider. With
    // the fixed frame the outer widths are 359 and 600 pixels.
    static constexpr QSize kClientSize{353, 173};
    static constexpr int kClientWidthWide = 594;

Q_SIGNALS:
    // The last step of the load step: the announcement tape prepares itself.
    void tapeLoadRequested();
    // The backlight handler has run for state index (0 OFF, 1 ON1, 2 ON2).
    void backlightShown(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    // The window manager may minimise the panel although it asks for no
    // minimise box; the panel is the only way to end the program, so it
    // comes back at once.
    void changeEvent(QEvent *event) override;
    void moveEvent(QMoveEvent *event) override;

private:
    // The second placement of placeAtBottomRight(), once the frame is known.
    void placeAgainWhenFramed();

    void createEntryFrames();
    void createRightSide();
    void showBacklightError(int number);

    Form1 &m_board;
    SettingsRecord &m_settings;
    const FareTable &m_fareTable;
    const RouteState &m_route;
    std::function<bool()> m_closeHandler;
    QDialog *m_options = nullptr;
    bool m_asking = false;
    // The screen of a pending second placement (invalid: none pending) and
    // where the client area stood after the first.
    QRect m_cornerScreen;
    QPoint m_cornerClientAt;
    std::optional<QPoint> m_frameTarget;
    QPoint m_frameClientAt;
};

} // namespace carnea
