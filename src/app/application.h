// SPDX-License-Identifier: GPL-3.0-or-later
// The application: owns the settings record, the fare table, the route state
// and the three windows (the display window Form1, the control panel frmCtl,
// the options dialog frmOption, which is made when first opened and then
// stays loaded, hidden between openings, to the end), runs the start-up
// sequence and the shutdown.
//
// Start-up (start()): blank the fare cells; the start-up defaults; the
// control panel loads, is shown and comes to the top; the display window goes to the screen's top left corner and the
// control panel's bottom right corner to the screen's; the display window gets
// its rounded outline and is repainted; the settings file is read; the
// display window is shown.
//
// Shutdown (after Yes to the close request): blank the stop-name display,
// free the keypad shapes, close every sound slot, release the announcement
// tape, save the settings file, end the program at once.
#pragma once

#include "core/fare/faretable.h"
#include "core/settings/settingsstore.h"
#include "settings/mdliniioex.h"

#include <QObject>

#include <memory>

class QScreen;
class QSessionManager;

namespace carnea {

class BoardLook;
class Form1;
class frmCtl;
class frmOption;
class FareOperation;
class mdlK_Tape;
class AppIniWindows;
class PluginPage;
class PanelCommands;
class WindowIcon;

class Application : public QObject
{
    Q_OBJECT

public:
    Application();
    ~Application() override;

    // The live settings; writes through settings() send no signal, writes
    // through settingsStore() tell the options dialog.
    [[nodiscard]] SettingsRecord &settings() { return m_settings.record(); }
    [[nodiscard]] SettingsStore &settingsStore() { return m_settings; }
    [[nodiscard]] FareTable &fareTable() { return m_fareTable; }
    [[nodiscard]] RouteState &routeState() { return m_routeState; }
    [[nodiscard]] Form1 &form1() { return *m_form1; }
    [[nodiscard]] frmCtl &ctl() { return *m_ctl; }
    // Route entry, route setting, stepping and display clear; exists from
    // the control panel's creation on.
    [[nodiscard]] FareOperation &fareOperation() { return *m_fareOperation; }
    // The options dialog, made now if it was not yet.
    [[nodiscard]] carnea::frmOption &frmOption();
    [[nodiscard]] bool hasOptionsDialog() const { return m_frmOption != nullptr; }
    // The panel's commands as keys and for calls from outside; exists from
    // the control panel's creation on.
    [[nodiscard]] PanelCommands &panelCommands() { return *m_panelCommands; }

    // The start-up sequence, placing the windows on screen (the primary
    // screen when null).
    void start(QScreen *screen = nullptr);

    // Where the settings file lies (main gives the running program's
    // places). Without one no settings file is read or written.
    void setSettingsFile(const IniFileLocation &location) { m_iniLocation = location; }
    // The data folders a new user starts with (the installed samples): the
    // fare and announcement folders take it after the settings file is read
    // when the file leaves them empty.
    void setDefaultDataFolder(const QString &folder) { m_defaultDataFolder = folder; }
    // The window icon the control panel and the display window are given
    // as they are first shown (main gives the program's); none by default.
    void setWindowIcon(WindowIcon *icon) { m_windowIcon = icon; }
    [[nodiscard]] mdlIniIoEx *settingsFile() { return m_ini.get(); }
    [[nodiscard]] PluginPage &pluginPage() { return *m_pluginPage; }

    // The desktop session or a termination signal ends the program: the
    // orderly shutdown without the question, so the settings are kept.
    void endWithoutAsking();

    // The close request: asks "カルネアを終了しますか？"; on Yes runs the
    // shutdown and returns true, on No changes nothing and returns false.
    bool QueryUnload();

    // The announcement tape; the control panel's load step makes its speech
    // engine, shutdown releases it.
    [[nodiscard]] mdlK_Tape &tape() { return *m_tape; }

    // The calls into the settings file, and the options handed to the
    // board's look (as the options dialog's OK does). They are virtual so
    // that tests can watch the order of the steps.
    virtual void LoadIniInfo();
    virtual void SaveIniInfo();
    virtual void SetProp();

protected:
    // Ends the program at once: no further events are handled.
    virtual void endProgram();
    // Leaves the process without returning, for an end that comes inside a
    // wait of its own event loop or before the program's event loop runs
    // (a message box of start-up): going back there would run on.
    virtual void leaveAtOnce();

private:
    // The phases of start-up, in the order start() runs them.
    void applyStartupDefaults();
    void showControlPanel();
    void createPluginPage();
    void placeWindows(QScreen *screen);
    void shutdown();
    void onCommitDataRequest(QSessionManager &manager);

    SettingsStore m_settings;
    FareTable m_fareTable;
    RouteState m_routeState;
    std::unique_ptr<Form1> m_form1;
    std::unique_ptr<carnea::frmOption> m_frmOption;
    std::unique_ptr<frmCtl> m_ctl;
    std::unique_ptr<BoardLook> m_boardLook;
    std::unique_ptr<FareOperation> m_fareOperation;
    std::unique_ptr<mdlK_Tape> m_tape;
    std::unique_ptr<PanelCommands> m_panelCommands;
    IniFileLocation m_iniLocation;
    QString m_defaultDataFolder;
    WindowIcon *m_windowIcon = nullptr;
    std::unique_ptr<AppIniWindows> m_iniWindows;
    std::unique_ptr<mdlIniIoEx> m_ini;
    // The ticket plug-in and date machinery of the options dialog; it
    // exists from the control panel's creation on, before the dialog.
    std::unique_ptr<PluginPage> m_pluginPage;
    bool m_ended = false;
    bool m_starting = false; // inside start(): the event loop does not run yet
};

} // namespace carnea
