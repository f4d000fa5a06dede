// SPDX-License-Identifier: GPL-3.0-or-later
// The fare operation: route and section entry on the control panel, route
// setting ("リセット"), showing a stop (DispData), data forward and back, and
// display clear. It listens to the operator's actions on frmCtl and drives
// the cells and the stop-name display of Form1. It is given the settings
// store (the options, the late-night box and the entry mode live there), the
// fare table, the route state and the two windows it works on.
//
// Every handler catches the errors of its own work and reports them with the
// error's description, so a bad fare data row or an overflowing late-night
// fare stops the display without harm.
#pragma once

#include "core/fare/routeentry.h"

#include <QObject>

namespace carnea {

class FareTable;
class Form1;
class frmCtl;
class mdlK_Tape;
class SettingsStore;
struct RouteState;
struct SettingsRecord;

class FareOperation : public QObject
{
    Q_OBJECT

public:
    FareOperation(SettingsStore &store, FareTable &fareTable, RouteState &route, Form1 &board, frmCtl &ctl);

    // Sends entry frame index to the back (0: the digit lists go back and the
    // keypad shows; 1: the other way round) and keeps index as EntryMode in
    // the settings store.
    void switchEntryPanel(int index);
    [[nodiscard]] qint16 EntryMode() const;
    // The entry mode as the settings file keeps it, without switching.
    void setEntryMode(qint16 mode);

    // A route digit list was clicked: the reset sound.
    void List2_Click(int index);
    // A section digit list was clicked: the route-setting sound.
    void List3_Click(int index);
    // A keypad button: 0 .. 9 digits, 10 "系統", 11 "区間".
    void CommandButton1_Click(int index);
    [[nodiscard]] const KeypadEntry &keypad() const { return m_keypad; }
    // The keypad's entry made at once (tools that set a route without the
    // operator's presses).
    void setKeypadEntry(const QString &route, const QString &section);

    // Route setting from the entry of "リセット" button index (0: digit
    // lists, 1: keypad). Returns true when the route was set.
    bool Command1_Click(int index);

    // Shows row n (1 .. 301) on the board. Throws AppError for a row outside
    // the table or a late-night fare outside 16 bits; nothing on the board
    // has changed then.
    void DispData(int n);

    // Data back (0) or forward (1).
    void Command2_Click(int index);

    // Display clear (checked) or restore.
    void Check1_Click(bool checked);

    // The announcement tape that route setting loads and whose usability
    // display clearing restores.
    void setTape(mdlK_Tape *tape) { m_tape = tape; }
    // Whether the announcement tape can be used (the speech engine exists).
    [[nodiscard]] bool TapeUsable() const;

    // The pause of route setting with every segment lit. It runs on
    // Clock::instance(), so tests and the snapshot tool pass it at once.
    static constexpr qint64 kRouteSetPauseMs = 3000;

    // Whether the fares of the last row shown were late-night fares.
    [[nodiscard]] bool lateNightShown() const { return m_lateNightShown; }

Q_SIGNALS:
    // Row n is on the board: its fares, digits and stop name are set.
    void rowShown(int n);
    // Display clear blanked the board.
    void displayCleared();
    // The route-setting pause began: "系統設定" and every segment lit, no
    // row on the board until rowShown.
    void routeSettingShown();

private:
    struct RouteEntryText
    {
        QString route;
        QString section;
    };
    // The phases of route setting: read the entry and load the route's data
    // (false when the fare data file failed and said so); show "系統設定"
    // with every segment lit through the pause; then start the route at its
    // section.
    [[nodiscard]] RouteEntryText readEntry(int index) const;
    bool loadRoute(int index);
    void showRouteSetting();
    void startRoute();

    void playEntrySound(const QString &file);
    void showStopName(int n);
    // Draws the ticket of row n by the chosen plug-in into the preview
    // picture: stop name, date text, the time now, the route number, the
    // ticket number and row of the stop, the company list's position.
    void drawTicket(int n, const QString &dateText);
    void reportError(const std::exception &error) const;

    SettingsStore &m_store;
    const SettingsRecord &m_settings;
    FareTable &m_fareTable;
    RouteState &m_route;
    Form1 &m_board;
    frmCtl &m_ctl;
    KeypadEntry m_keypad;
    qint16 m_savedTsugiwaMode = 0;
    mdlK_Tape *m_tape = nullptr;
    bool m_lateNightShown = false;
};

} // namespace carnea
