// frmCtl, the control panel ("集中操作盤"): a fixed window with a black
// background, not in the task bar, from which the operator drives the board.
// Every control is a public member under its form name; arrays of like
// controls are indexed containers (Command2[1] is "データ送り"). The route
// entry, stepping, display clear and late-night handlers are connected by the
// fare operation; this window owns the backlight, the two scroll bars, the
// version box, the rounded keypad buttons and the close request.
#pragma once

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

namespace carnea {

class Application;
class Form1;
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

// A push button whose caption wraps onto more lines when it is too long for
// the button, as the panel's narrow buttons need.
class PanelButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

class frmCtl : public QWidget
{
    Q_OBJECT

public:
    frmCtl(Application &app, QWidget *parent = nullptr);
    ~frmCtl() override;

    // The load step: the display window's caption, the rounded keypad
    // buttons, then the announcement tape.
    void Form_Load();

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
    QLabel *Label4 = nullptr;
    QLabel *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr;

    // The keypad buttons' rounded shapes, kept until shutdown.
    std::array<QRegion, 12> ButtonRgn;
    // Frees the keypad shapes (shutdown).
    void releaseButtonRegions();

    // Puts the panel's bottom right corner (frame included) on that of
    // screen. Where the window system adds its frame only after the panel is
    // shown, the panel is placed again at its first paint, unless it was
    // moved in between.
    void placeAtBottomRight(const QRect &screen);

    // Client size of the panel.
    static constexpr QSize kClientSize{353, 173};

protected:
    void closeEvent(QCloseEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void createEntryFrames();
    void createRightSide();
    void showBacklightError(int number);

    Application &m_app;
    bool m_asking = false;
    QRect m_cornerScreen;
    QPoint m_cornerPlacedAt;
};

} // namespace carnea
