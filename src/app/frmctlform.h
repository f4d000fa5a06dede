// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's controls under their form names, and the building of
// them. Only the panel itself, the panel commands and the tests include this
// file; everything else talks to frmCtl through its signals, accessors and
// intents. Arrays of like controls are indexed containers (Command2[1] is
// "データ送り").
#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include <array>

namespace carnea {

class DigitList;
class frmCtl;
class SeirikenPreview;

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

struct frmCtlForm
{
    // Frame1[0]: digit lists; Frame1[1]: keypad. Both at one place.
    std::array<EntryFrame *, 2> Frame1{};
    QLabel *Label5 = nullptr;
    QLabel *Label6 = nullptr;
    QLabel *Label7 = nullptr;
    std::array<DigitList *, 5> List2{};
    std::array<DigitList *, 3> List3{};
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
    QCheckBox *Check2 = nullptr;     // "深夜料金"
    QPushButton *Command4 = nullptr; // "設定..."
    QPushButton *Command8 = nullptr; // version
    QPushButton *Check4 = nullptr;   // ">>", push-style check box
    // The ticket preview strip, right of the narrow panel's edge.
    QLabel *Label4 = nullptr;
    SeirikenPreview *picSeirikenPrev = nullptr;
    QComboBox *Combo1 = nullptr; // the plug-in's company names
};

// Makes every control of the panel inside panel, at its place, with its
// caption, colours and start-up state (nothing connected).
frmCtlForm buildCtlForm(QWidget *panel);

// The controls of a panel.
frmCtlForm &formOf(frmCtl &panel);
const frmCtlForm &formOf(const frmCtl &panel);

} // namespace carnea
