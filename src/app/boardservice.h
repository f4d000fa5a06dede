// SPDX-License-Identifier: GPL-3.0-or-later
// The board on the session bus: name io.github.carnea.Board, object
// /io/github/carnea/Board, interface io.github.carnea.Board. Scripts, game
// bridges and overlays drive the control panel through it and follow the
// row shown (docs/automation.md).
//
// Every method presses the panel's own button (PanelCommands), so it runs
// the button's handler with its sounds, messages and waits, and returns when
// the handler has finished. A method the panel could not carry out at that
// moment (its button disabled, a wait or a dialog under way, another call
// still running) changes nothing and answers with an error that says why:
//   io.github.carnea.Board.Error.Busy      a wait, a dialog or another call
//   io.github.carnea.Board.Error.Disabled  the button is disabled now
//   io.github.carnea.Board.Error.Failed    the handler ran but did not do it
//                                          (the board showed its message)
//   org.freedesktop.DBus.Error.InvalidArgs an argument out of its range
#pragma once

#include "app/panelcommands.h"
#include "core/base/boardbus.h"

#include <QDBusContext>
#include <QObject>
#include <QStringList>

class QDBusConnection;

namespace carnea {

class Form1;
class FareOperation;
class FaceChooser;
class FareTable;
class frmCtl;
class mdlK_Tape;
struct RouteState;

class BoardService : public QObject, protected QDBusContext
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "io.github.carnea.Board")
    // The route as entered (leading zeros kept) and its section.
    Q_PROPERTY(QString Route READ Route)
    Q_PROPERTY(int Section READ Section)
    // The row of the fare table shown, 0 while none is (no route set yet,
    // the display cleared).
    Q_PROPERTY(int Row READ Row)
    Q_PROPERTY(int RowCount READ RowCount)
    Q_PROPERTY(QString StopName READ StopName)
    // The fifty fare cells' values, cell 1 first, as text; all empty while
    // no row is shown.
    Q_PROPERTY(QStringList Values READ Values)
    Q_PROPERTY(bool Cleared READ Cleared)
    Q_PROPERTY(bool LateNight READ LateNight)
    // 0 OFF, 1 ON1, 2 ON2.
    Q_PROPERTY(int Backlight READ Backlight)
    // The faces shown: "led", "lcd" or "both".
    Q_PROPERTY(QString Face READ Face WRITE setFace)
    // The stop names of the route's rows, row 1 first; empty before a route
    // is set.
    Q_PROPERTY(QStringList StopNames READ StopNames)
    // The tape's "送り" can be pressed (announcements loaded, a voice there),
    // the entry it stands on (0 before the first) and the entries it holds.
    Q_PROPERTY(bool TapeLoaded READ TapeLoaded)
    Q_PROPERTY(int TapePosition READ TapePosition)
    Q_PROPERTY(int TapeCount READ TapeCount)
    // A press of the tape's "送り" now steps the fares too.
    Q_PROPERTY(bool TapeNextSteps READ TapeNextSteps)

public:
    static constexpr const char *kServiceName = boardbus::kServiceName;
    static constexpr const char *kObjectPath = boardbus::kObjectPath;
    static constexpr const char *kInterface = boardbus::kInterface;

    BoardService(frmCtl &ctl, FareOperation &fareOperation, const PanelCommands &commands, Form1 &board,
                 const FareTable &fareTable, const RouteState &route, const mdlK_Tape &tape, QObject *parent = nullptr);

    // Exports the object and takes the name; false, with the reason in
    // error, when the bus cannot be reached or another board has the name.
    bool registerOn(QDBusConnection connection, QString *error = nullptr);

    [[nodiscard]] QString Route() const;
    [[nodiscard]] int Section() const;
    [[nodiscard]] int Row() const;
    [[nodiscard]] int RowCount() const;
    [[nodiscard]] QString StopName() const;
    [[nodiscard]] QStringList Values() const;
    [[nodiscard]] bool Cleared() const;
    [[nodiscard]] bool LateNight() const;
    [[nodiscard]] int Backlight() const;
    [[nodiscard]] QString Face() const;
    // Written as a property: a face that is not led, lcd or both is refused.
    void setFace(const QString &face);

    // The faces the Face property chooses; without one only "led" is shown.
    void setFaces(FaceChooser *faces) { m_faces = faces; }
    [[nodiscard]] QStringList StopNames() const;
    [[nodiscard]] bool TapeLoaded() const;
    [[nodiscard]] int TapePosition() const;
    [[nodiscard]] int TapeCount() const;
    [[nodiscard]] bool TapeNextSteps() const;

public Q_SLOTS:
    // Enters route (1 to 5 digits) and section (1 to 3 digits) in the entry
    // frame in front, as the operator would, and presses its "リセット".
    // Returns the row shown.
    int SetRoute(const QString &route, const QString &section);
    // "リセット" with the entry as it stands.
    int Reset();
    // "データ送り", "データ戻し": the row shown afterwards (unchanged at
    // either end of the route, as on the panel).
    int Next();
    int Back();
    // "表示消去" pressed in, and out again (the row shown).
    void Clear();
    int Restore();
    void SetLateNight(bool on);
    // 0 OFF, 1 ON1, 2 ON2.
    void SetBacklight(int state);
    // The announcement tape's "送り", "戻し" and "■".
    void TapeNext();
    void TapeBack();
    void TapeStop();
    // The faces shown: "led", "lcd" or "both" (also the property Face).
    void SetFace(const QString &face);

Q_SIGNALS:
    // The board shows another row (or the same again), or none (row 0,
    // the display cleared).
    void RowChanged(int row, const QString &stopName, const QStringList &values);

private:
    // Answers the call with the reason when command cannot be carried out
    // now (a wait, a dialog, another call, its button disabled).
    bool refused(PanelCommand command);
    // Presses command's button unless it is refused; true when pressed.
    bool run(PanelCommand command);
    // A refusal as the call's error answer.
    void refuse(const Refusal &refusal);
    void fail(const QString &errorName, const QString &message);
    void onRowShown(int row);

    frmCtl &m_ctl;
    FareOperation &m_fareOperation;
    const PanelCommands &m_commands;
    Form1 &m_board;
    const FareTable &m_fareTable;
    const RouteState &m_route;
    FaceChooser *m_faces = nullptr;
    const mdlK_Tape &m_tape;
    int m_row = 0;
    QString m_stopName;
    // Set while a call runs its handler, which may wait or yield.
    bool m_running = false;
    // Rows shown during the call that runs.
    int m_shownDuringCall = 0;
};

} // namespace carnea
