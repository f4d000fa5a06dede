// SPDX-License-Identifier: GPL-3.0-or-later
// The control panel's commands as keys and as calls from outside: each one
// is a press of the panel's own button, so it runs the button's handler with
// its sounds, messages and waits. A command is refused, with the reason, when
// the button could not be pressed at that moment: the button is disabled (no
// route set yet, the display cleared, the tape not usable), the board waits
// (the route-setting pause, a sound played to its end) or a dialog is open.
//
// The keys work on the control panel and on the display window. None is a
// digit, an arrow or a key the digit lists or the keypad use; user input
// waits during a pause like every other key, so a key pressed then is
// carried out when the pause has passed.
#pragma once

#include <QKeySequence>
#include <QString>

#include <optional>
#include <vector>

class QAbstractButton;
class QWidget;

namespace carnea {

class mdlK_Tape;

class FareOperation;
class frmCtl;

enum class PanelCommand {
    DataBack,     // "データ戻し"
    DataForward,  // "データ送り"
    Reset,        // "リセット" of the entry frame in front
    DisplayClear, // "表示消去" (toggles)
    LateNight,    // "深夜料金" (toggles)
    BacklightOff, // "OFF"
    BacklightOn1, // "ON1"
    BacklightOn2, // "ON2"
    TapeBack,     // the tape's "戻し"
    TapeForward,  // the tape's "送り"
    TapeStop,     // the tape's "■"
};

// Why a command cannot be carried out now.
struct Refusal
{
    enum class Kind { Busy, Disabled };
    Kind kind;
    QString reason;
};

struct PanelKey
{
    PanelCommand command;
    QKeySequence key;
    QString caption; // the button's caption
};

// Every key, in the order the panel's tooltip lists them.
const std::vector<PanelKey> &panelKeys();
// The key list as one line per key ("N　データ送り").
QString panelKeysText();

class PanelCommands
{
public:
    PanelCommands(frmCtl &ctl, const FareOperation &fareOperation);

    // The tape whose state a refusal of its buttons names (not owned).
    void setTape(const mdlK_Tape *tape) { m_tape = tape; }

    // The button a command presses.
    [[nodiscard]] QAbstractButton *button(PanelCommand command) const;
    // Nothing when the button can be pressed now, otherwise why not.
    [[nodiscard]] std::optional<Refusal> refusal(PanelCommand command) const;
    // Presses the button when it can be pressed; returns the refusal otherwise.
    std::optional<Refusal> press(PanelCommand command) const;

    // Refusal of anything at this moment (a wait, a dialog), for commands
    // that press no single button.
    [[nodiscard]] static std::optional<Refusal> busy();

    // The keys of panelKeys() on window (the panel and the display window),
    // and each key in its button's tooltip; the version button's tooltip
    // lists them all.
    void installKeys(QWidget *window) const;
    void describeKeys() const;

private:
    frmCtl &m_ctl;
    const FareOperation &m_fareOperation;
    const mdlK_Tape *m_tape = nullptr;
};

} // namespace carnea
