// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/panelcommands.h"

#include "app/fareoperation.h"
#include "app/frmctl.h"
#include "app/frmctlform.h"
#include "core/base/clock.h"
#include "sound/mdlk_tape.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QShortcut>

namespace carnea {

// Turns key strokes and outside calls into clicks on the control panel's own buttons. One table,
// built on first use, pairs commands with keys and captions; the shortcuts, the tooltips and the
// key list all read it, so a new row reaches all three. A press first passes the refusal check,
// which looks at waits and dialogs, then at the button's enabled state, and clicks only when
// nothing stands in the way. Buttons are looked up afresh from the live form, since the entry mode
// decides which reset button counts.
const std::vector<PanelKey> &panelKeys()
{
    static const std::vector<PanelKey> keys = {
        {PanelCommand::DataForward, QKeySequence(Qt::Key_N), QStringLiteral("データ送り")},
        {PanelCommand::DataBack, QKeySequence(Qt::Key_B), QStringLiteral("データ戻し")},
        {PanelCommand::Reset, QKeySequence(Qt::Key_R), QStringLiteral("リセット")},
        {PanelCommand::DisplayClear, QKeySequence(Qt::Key_D), QStringLiteral("表示消去")},
        {PanelCommand::LateNight, QKeySequence(Qt::Key_L), QStringLiteral("深夜料金")},
        {PanelCommand::BacklightOff, QKeySequence(Qt::CTRL | Qt::Key_0), QStringLiteral("バックライト OFF")},
        {PanelCommand::BacklightOn1, QKeySequence(Qt::CTRL | Qt::Key_1), QStringLiteral("バックライト ON1")},
        {PanelCommand::BacklightOn2, QKeySequence(Qt::CTRL | Qt::Key_2), QStringLiteral("バックライト ON2")},
        {PanelCommand::TapeForward, QKeySequence(Qt::SHIFT | Qt::Key_N), QStringLiteral("音声 送り")},
        {PanelCommand::TapeBack, QKeySequence(Qt::SHIFT | Qt::Key_B), QStringLiteral("音声 戻し")},
        {PanelCommand::TapeStop, QKeySequence(Qt::Key_S), QStringLiteral("音声 ■")},
    };
    return keys;
}

QString panelKeysText()
{
    QStringList lines;
    for (const PanelKey &k : panelKeys())
        lines << k.key.toString(QKeySequence::NativeText) + QStringLiteral("　") + k.caption;
    return lines.join(QLatin1Char('\n'));
}

PanelCommands::PanelCommands(frmCtl &ctl, const FareOperation &fareOperation)
    : m_ctl(ctl)
    , m_fareOperation(fareOperation)
{
}

// The answer for Reset can change between calls, so fetch the button when it is needed and don't
// keep it.
QAbstractButton *PanelCommands::button(PanelCommand command) const
{
    const frmCtlForm &form = formOf(m_ctl);
    switch (command) {
    case PanelCommand::DataBack:
        return form.Command2[0];
    case PanelCommand::DataForward:
        return form.Command2[1];
    case PanelCommand::Reset:
        // EntryMode is the frame sent to the back: 1 leaves the digit lists
        // in front, 0 the keypad.
        return form.Command1[m_fareOperation.EntryMode() == 0 ? 1 : 0];
    case PanelCommand::DisplayClear:
        return form.Check1;
    case PanelCommand::LateNight:
        return form.Check2;
    case PanelCommand::BacklightOff:
        return form.Option4[0];
    case PanelCommand::BacklightOn1:
        return form.Option4[1];
    case PanelCommand::BacklightOn2:
        return form.Option4[2];
    case PanelCommand::TapeBack:
        return form.cmdTapeBack;
    case PanelCommand::TapeForward:
        return form.cmdTapeNext;
    case PanelCommand::TapeStop:
        return form.cmdTapeStop;
    }
    // Reached only by a value without a case above. refusal() copes with null, but describeKeys()
    // uses the button untested, so a command listed in panelKeys() needs its case here.
    return nullptr;
}

std::optional<Refusal> PanelCommands::busy()
{
    if (Clock::waiting())
        return Refusal{Refusal::Kind::Busy,
                       QStringLiteral("the board is waiting (the route-setting pause or a sound "
                                      "played to its end); try again when it has passed")};
    if (QWidget *modal = QApplication::activeModalWidget()) {
        const QString title = modal->windowTitle();
        return Refusal{Refusal::Kind::Busy,
                       title.isEmpty() ? QStringLiteral("a dialog is open on the board")
                                       : QStringLiteral("a dialog is open on the board (%1)").arg(title)};
    }
    return std::nullopt;
}

std::optional<Refusal> PanelCommands::refusal(PanelCommand command) const
{
    // Comes before the button is looked at: during a wait or a dialog even an enabled button is
    // refused.
    if (std::optional<Refusal> r = busy())
        return r;
    QAbstractButton *b = button(command);
    if (b && b->isEnabled())
        return std::nullopt;

    // From here on the command is refused; the rest only words the reason, taken from the state of
    // the form and the tape.
    const frmCtlForm &form = formOf(m_ctl);
    const bool cleared = form.Check1->isChecked();
    QString why;
    switch (command) {
    case PanelCommand::DataBack:
    case PanelCommand::DataForward:
    case PanelCommand::DisplayClear:
        why = cleared ? QStringLiteral("the display is cleared (表示消去); restore it first")
                      : QStringLiteral("no route is set yet; set one with リセット first");
        break;
    // When the display is not cleared, the reason stays empty and the general text below names the
    // button.
    case PanelCommand::Reset:
    case PanelCommand::LateNight:
        why = cleared ? QStringLiteral("the display is cleared (表示消去); restore it first") : QString();
        break;
    case PanelCommand::TapeBack:
    case PanelCommand::TapeForward:
    case PanelCommand::TapeStop:
        // The order runs from the widest cause to the narrowest: cleared display, failed load,
        // disabled frame with its title as the reason, and last an enabled frame whose button is
        // disabled. With no tape set, a disabled frame falls to its title.
        if (cleared)
            why = QStringLiteral("the display is cleared (表示消去); restore it first");
        else if (!form.grpK_Tape->isEnabled() && m_tape && !m_tape->loadFailure().isEmpty())
            why = QStringLiteral("the announcement data of this route did not load (%1)").arg(m_tape->loadFailure());
        else if (!form.grpK_Tape->isEnabled())
            why = QStringLiteral("the announcement tape cannot be used (%1)").arg(form.grpK_Tape->title());
        else
            why = QStringLiteral("the announcement tape has no announcements loaded; set a route "
                                 "that has them first");
        break;
    default:
        break;
    }
    if (why.isEmpty())
        why = QStringLiteral("「%1」 is disabled").arg(b ? b->text() : QString());
    return Refusal{Refusal::Kind::Disabled, why};
}

std::optional<Refusal> PanelCommands::press(PanelCommand command) const
{
    if (std::optional<Refusal> r = refusal(command))
        return r;
    // The button is not null here, because refusal() returns nothing only for a button that exists
    // and is enabled.
    button(command)->click();
    return std::nullopt;
}

// Call once for each window: the same key installed twice on one window is ambiguous to Qt, and
// activated is then not emitted. The shortcuts belong to the window but capture this object, which
// must outlive them. A refusal is dropped here, so a refused key shows no message.
void PanelCommands::installKeys(QWidget *window) const
{
    for (const PanelKey &k : panelKeys()) {
        auto *shortcut = new QShortcut(k.key, window);
        shortcut->setContext(Qt::WindowShortcut);
        const PanelCommand command = k.command;
        QObject::connect(shortcut, &QShortcut::activated, window, [this, command] { press(command); });
    }
}

void PanelCommands::describeKeys() const
{
    for (const PanelKey &k : panelKeys()) {
        QAbstractButton *b = button(k.command);
        const QString line = QStringLiteral("キー: ") + k.key.toString(QKeySequence::NativeText);
        QString tip = b->toolTip();
        // Keeps a second call from adding the line again: "X" becomes "X" plus the key line once,
        // then stays.
        if (!tip.contains(line))
            b->setToolTip(tip.isEmpty() ? line : tip + QLatin1Char('\n') + line);
    }
    // Both "リセット" buttons take the key, whichever frame is in front.
    const frmCtlForm &form = formOf(m_ctl);
    // Replaces the whole tooltip, including the line the loop above gave to whichever reset button
    // was in front.
    for (QAbstractButton *b : form.Command1)
        b->setToolTip(QStringLiteral("キー: R"));
    form.Command8->setToolTip(QStringLiteral("キー操作\n") + panelKeysText());
}

} // namespace carnea
