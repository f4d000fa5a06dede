// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boardservice.h"

#include "app/facechooser.h"
#include "app/fareoperation.h"
#include "app/form1.h"
#include "app/frmctl.h"
#include "controls/k_degit.h"
#include "core/fare/faretable.h"
#include "core/settings/settingsrecord.h"
#include "sound/mdlk_tape.h"

#include <QAbstractButton>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusError>

namespace carnea {
namespace {

const QString kErrorBusy = QString::fromLatin1(boardbus::kErrorBusy);
const QString kErrorDisabled = QString::fromLatin1(boardbus::kErrorDisabled);
const QString kErrorFailed = QString::fromLatin1(boardbus::kErrorFailed);

// Takes only ASCII 0 to 9, not the digits of other scripts that QChar::isDigit() would accept.
// Empty text fails; with maxLength 5, "00123" passes and "001234" does not.
bool allDigits(const QString &text, int maxLength)
{
    if (text.isEmpty() || text.size() > maxLength)
        return false;
    for (QChar c : text) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

// Keeps a flag set while it lives.
class Running
{
public:
    explicit Running(bool &flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    // Clears the flag rather than restoring its earlier value, so two of these must not be nested
    // on one flag.
    ~Running() { m_flag = false; }
    Running(const Running &) = delete;
    Running &operator=(const Running &) = delete;

private:
    bool &m_flag;
};

} // namespace

BoardService::BoardService(frmCtl &ctl, FareOperation &fareOperation, const PanelCommands &commands, Form1 &board,
                           const FareTable &fareTable, const RouteState &route, const mdlK_Tape &tape, QObject *parent)
    : QObject(parent)
    , m_ctl(ctl)
    , m_fareOperation(fareOperation)
    , m_commands(commands)
    , m_board(board)
    , m_fareTable(fareTable)
    , m_route(route)
    , m_tape(tape)
{
    connect(&fareOperation, &FareOperation::rowShown, this, &BoardService::onRowShown);
    connect(&fareOperation, &FareOperation::displayCleared, this, [this] {
        // Zeroed before the signal is built, because Values() looks at m_row: the other way round,
        // row 0 would go out with the old cell values. m_stopName may stay, as StopName() is empty
        // while m_row is 0.
        m_row = 0;
        Q_EMIT RowChanged(0, QString(), Values());
    });
    // While "系統設定" stands on the board no row is shown: the state says so
    // at once, and RowChanged comes with the route's first row.
    connect(&fareOperation, &FareOperation::routeSettingShown, this, [this] {
        m_row = 0;
        m_stopName.clear();
    });
}

bool BoardService::registerOn(QDBusConnection connection, QString *error)
{
    auto say = [error](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    if (!connection.isConnected())
        return say(QStringLiteral("no session bus (%1)").arg(connection.lastError().message()));
    // The object is exported before the name is taken, so a client that sees the name appear finds
    // the object already there.
    if (!connection.registerObject(QString::fromLatin1(kObjectPath), this,
                                   QDBusConnection::ExportAllSlots | QDBusConnection::ExportAllSignals
                                       | QDBusConnection::ExportAllProperties))
        return say(QStringLiteral("the object %1 is taken").arg(QString::fromLatin1(kObjectPath)));
    if (!connection.registerService(QString::fromLatin1(kServiceName))) {
        // Takes the export back, so a failed registration leaves nothing of the board on the
        // connection.
        connection.unregisterObject(QString::fromLatin1(kObjectPath));
        return say(
            QStringLiteral("another board has the name %1 on the session bus").arg(QString::fromLatin1(kServiceName)));
    }
    return true;
}

QString BoardService::Route() const { return m_route.RouteText; }

int BoardService::Section() const { return m_route.SectionNo; }

int BoardService::Row() const { return m_row; }

int BoardService::RowCount() const { return m_route.RowCount; }

QString BoardService::StopName() const { return m_row > 0 ? m_stopName : QString(); }

QStringList BoardService::Values() const
{
    QStringList values;
    values.reserve(kFareCellCount);
    // The cells count from 1 and the list from 0, so cell 1 lands at index 0. The list has
    // kFareCellCount entries even when no row is shown; they are empty strings then.
    for (int k = 1; k <= kFareCellCount; ++k)
        values << (m_row > 0 ? m_board.Degit[size_t(k)]->Value().toText() : QString());
    return values;
}

bool BoardService::Cleared() const { return m_ctl.displayCleared(); }

bool BoardService::LateNight() const { return m_ctl.lateNight(); }

int BoardService::Backlight() const
{
    for (int i = 0; i < 3; ++i) {
        if (m_ctl.backlightChosen(i))
            return i;
    }
    // With none of the three buttons chosen the state reads as OFF.
    return 0;
}

QString BoardService::Face() const { return faceText(m_faces ? m_faces->face() : carnea::Face::Led); }

void BoardService::setFace(const QString &face) { SetFace(face); }

void BoardService::SetFace(const QString &face)
{
    const std::optional<carnea::Face> chosen = faceFromText(face);
    if (!chosen) {
        fail(QDBusError::errorString(QDBusError::InvalidArgs),
             QStringLiteral("the face is led, lcd or both, not \"%1\"").arg(face));
        return;
    }
    // Without a chooser "led" is what is shown already, so asking for it succeeds with nothing to
    // do; "lcd" and "both" fail.
    if (!m_faces) {
        if (*chosen != carnea::Face::Led)
            fail(kErrorFailed, QStringLiteral("this board has no other face"));
        return;
    }
    m_faces->setFace(*chosen);
}

QStringList BoardService::StopNames() const
{
    QStringList names;
    // Keeps row(r) inside the table whatever the route's count says: a count of 0 or less gives an
    // empty list, one above kFareRows is cut to kFareRows.
    const int rows = qBound(0, int(m_route.RowCount), kFareRows);
    names.reserve(rows);
    for (int r = 1; r <= rows; ++r)
        names << m_fareTable.row(r).Chimei;
    return names;
}

bool BoardService::TapeLoaded() const
{
    // A button inside a disabled frame is disabled too.
    return m_commands.button(PanelCommand::TapeForward)->isEnabled();
}

int BoardService::TapePosition() const { return m_tape.TapePos(); }

int BoardService::TapeCount() const { return m_tape.TapeCount(); }

// Asks about the entry the next press would land on. In a tape of 10 entries, position 3 asks
// about entry 4, and position 10 gives min(11, 10), entry 10 again.
bool BoardService::TapeNextSteps() const
{
    // The button steps the fares by the entry it lands on, which is the last
    // one again at the end of the table.
    return m_tape.TapeDataStep(qMin(m_tape.TapePos() + 1, m_tape.TapeCount())) == 1;
}

// Row and name are stored before the signal goes out, since StopName() and Values() both depend on
// m_row. The counter also rises for rows shown outside a call; that does no harm, as run() zeroes
// it before each press.
void BoardService::onRowShown(int row)
{
    m_row = row;
    m_stopName = row >= 1 && row <= kFareRows ? m_fareTable.row(row).Chimei : QString();
    ++m_shownDuringCall;
    Q_EMIT RowChanged(row, StopName(), Values());
}

void BoardService::fail(const QString &errorName, const QString &message)
{
    // An error reply needs a D-Bus call to answer. When the method is called from inside the
    // program, the refusal passes without a message.
    if (calledFromDBus())
        sendErrorReply(errorName, message);
}

void BoardService::refuse(const Refusal &refusal)
{
    fail(refusal.kind == Refusal::Kind::Busy ? kErrorBusy : kErrorDisabled, refusal.reason);
}

// Sends the error itself when it returns true, so callers only have to leave. The checks run from
// the widest cause to the narrowest: a wait or dialog, then another call, then the command's own
// button.
bool BoardService::refused(PanelCommand command)
{
    // A wait is named before the call that started it.
    std::optional<Refusal> r = PanelCommands::busy();
    if (!r && m_running)
        r = Refusal{Refusal::Kind::Busy, QStringLiteral("another command is still being carried out")};
    if (!r)
        r = m_commands.refusal(command);
    if (!r)
        return false;
    refuse(*r);
    return true;
}

// True means the button was pressed, not that its handler succeeded. m_running stays set for the
// whole press, so a second call that arrives while the handler yields to the event loop is refused
// as busy. The row counter is zeroed just before the press, so afterwards it tells what this press
// showed.
bool BoardService::run(PanelCommand command)
{
    if (refused(command))
        return false;
    const Running running(m_running);
    m_shownDuringCall = 0;
    m_commands.press(command);
    return true;
}

// Enters the digits and then goes through Reset(). On the keypad, route "123" with section "4"
// becomes the presses 10, 1, 2, 3, 11, 4. Both texts are checked before the panel is touched, so a
// bad argument leaves the entry as it was.
int BoardService::SetRoute(const QString &route, const QString &section)
{
    if (!allDigits(route, 5) || !allDigits(section, 3)) {
        fail(QDBusError::errorString(QDBusError::InvalidArgs),
             QStringLiteral("the route is 1 to 5 digits and the section 1 to 3 digits (got \"%1\" \"%2\")")
                 .arg(route, section));
        return m_row;
    }
    // Asked before the first key, although Reset() asks again: a refusal found only there would
    // leave the new digits standing in the entry.
    if (refused(PanelCommand::Reset))
        return m_row;
    {
        // The entry as the operator makes it, with its sounds.
        const Running running(m_running);
        if (m_fareOperation.EntryMode() == 0) {
            // The keypad: "系統", the route, "区間", the section.
            m_ctl.pressKeypad(10);
            for (QChar c : route)
                m_ctl.pressKeypad(c.digitValue());
            m_ctl.pressKeypad(11);
            for (QChar c : section)
                m_ctl.pressKeypad(c.digitValue());
        } else {
            // The digit lists, right-aligned with leading zeros.
            m_ctl.chooseDigits(route, section);
        }
    }
    // The guard above has gone out of scope by now. Were m_running still set, Reset() would refuse
    // its own caller as busy.
    return Reset();
}

int BoardService::Reset()
{
    // The handler gives no result, so success is judged by whether a row was shown during the
    // press. If run() returns false, the refusal has been answered already and no second error is
    // sent.
    if (run(PanelCommand::Reset) && m_shownDuringCall == 0)
        fail(kErrorFailed, QStringLiteral("the route could not be set (the board says why)"));
    return m_row;
}

// The press runs the handler to its end, and onRowShown() updates m_row meanwhile, so the value
// returned is the row after the step. After a refusal it is the row that was there before.
int BoardService::Next()
{
    run(PanelCommand::DataForward);
    return m_row;
}

int BoardService::Back()
{
    run(PanelCommand::DataBack);
    return m_row;
}

// Clear() and Restore() press the same button, which toggles. Each checks the state first, as
// pressing it on a cleared display would bring the row back instead.
void BoardService::Clear()
{
    if (m_ctl.displayCleared()) {
        fail(kErrorDisabled, QStringLiteral("the display is cleared already"));
        return;
    }
    run(PanelCommand::DisplayClear);
}

int BoardService::Restore()
{
    if (!m_ctl.displayCleared()) {
        fail(kErrorDisabled, QStringLiteral("the display is not cleared"));
        return m_row;
    }
    run(PanelCommand::DisplayClear);
    return m_row;
}

void BoardService::SetLateNight(bool on)
{
    if (m_ctl.lateNight() == on) {
        // The button toggles, so it is not pressed when the state is right already. The check
        // still runs, so a blocked panel answers with its error here too.
        refused(PanelCommand::LateNight);
        return;
    }
    run(PanelCommand::LateNight);
}

void BoardService::SetBacklight(int state)
{
    // The state is the index into the commands below, so it must be 0 to 2 before it is used.
    if (state < 0 || state > 2) {
        fail(QDBusError::errorString(QDBusError::InvalidArgs),
             QStringLiteral("the backlight is 0 (OFF), 1 (ON1) or 2 (ON2), not %1").arg(state));
        return;
    }
    const PanelCommand commands[] = {PanelCommand::BacklightOff, PanelCommand::BacklightOn1,
                                     PanelCommand::BacklightOn2};
    run(commands[state]);
}

void BoardService::TapeNext() { run(PanelCommand::TapeForward); }

void BoardService::TapeBack() { run(PanelCommand::TapeBack); }

void BoardService::TapeStop() { run(PanelCommand::TapeStop); }

} // namespace carnea
