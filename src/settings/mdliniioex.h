// SPDX-License-Identifier: GPL-3.0-or-later
// mdlIniIoEx: the settings file. SaveIniInfo writes it once, at the orderly
// shutdown; LoadIniInfo reads it once, as the last step of start-up, and
// puts every value back: onto the board (its cells and stop-name display,
// through the board's look), into the live settings (through the
// SettingsStore, so the options dialog's controls follow), the control panel
// and the display window, then applies the options (SetProp).
//
// Nothing is lost: the new file is written completely beside the old one and
// takes its place only then. Reading opens only a regular file, reads it
// whole (with the layout's largest size as a cap) and applies nothing of a
// file that is too short for its layout.
//
// Failures show "エラー Code:" number CR LF "内容:" description with an OK
// button and the application's title.
//
// A settings file that fails to load is not lost: its message says so, and
// before the next save replaces it the file is renamed to "<name>.bad"
// (replacing an older one).
#pragma once

#include "core/base/apperror.h"
#include "core/settings/settingsrecord.h"

#include <QString>

#include <array>
#include <functional>

namespace carnea {

class BoardLookTarget;
class SettingsStore;

// Where the settings file lies, named after the program's base name with
// ".in4": in the user's configuration folder, or beside the program for a
// program run from its build tree or a portable copy (core/base/installation.h)
// whose folder can be written.
struct IniFileLocation
{
    QString besideProgram;
    QString userConfig; // empty: no second place
    // Whether a save may go beside the program.
    bool besideAllowed = true;

    // The places of the running program (folder and base name at run time).
    static IniFileLocation standard();
    // One place only (tests, tools).
    static IniFileLocation at(const QString &path) { return {path, QString()}; }

    // Where a save goes: beside the program when that is allowed and its
    // folder can be written, or when there is no second place; otherwise the
    // user's folder.
    [[nodiscard]] QString pathToWrite() const;
    // Where a load reads: where the save goes when a file is there,
    // otherwise the other place. Empty when neither holds a file.
    [[nodiscard]] QString pathToRead() const;
};

// The windows' side of the settings file: the control panel's state and
// position, the display window's position, and the ticket plug-in.
class IniWindows
{
public:
    virtual ~IniWindows() = default;

    // Item 7 from the control panel as it stands.
    virtual CtrlDataInfo GetCtrlDataInfo() = 0;
    // Puts item 7 back into the live settings and onto the control panel:
    // position, the two bars (as if the operator moved them), the entry mode, ">>" (as a click would), "深夜料金", then
    // the entry-mode switch. Throws AppError for a value a control rejects.
    virtual void SetCtrlDataInfo(const CtrlDataInfo &info) = 0;
    // Item 8 from the display window where it stands, and back.
    virtual FormInfo GetFormInfo() = 0;
    virtual void SetFormInfo(const FormInfo &info) = 0;
    // The ticket plug-in of the restored path; its result is not looked at.
    virtual void SetPlgin(const QString &path) = 0;
};

class mdlIniIoEx
{
public:
    mdlIniIoEx(SettingsStore &store, BoardLookTarget &look, IniWindows &windows, IniFileLocation location);

    void SaveIniInfo();
    // Returns true when the file was read and everything was applied; false
    // when there was no file (nothing shown) or a failure (shown).
    bool LoadIniInfo();

    // Items 1 to 6 from the live settings into record.
    void GetOptionInfo(SettingsRecord &record) const;
    // Items 1 to 6 of record into the live settings, in the dialog's order,
    // each as if the operator had set it: choosing an option button clears
    // the other buttons of its group, so of two buttons marked chosen the
    // later wins. Throws AppError at a value its control rejects; what was
    // put back before stays.
    void SetOptionInfo(const SettingsRecord &record);

    // The records of the last load or save (the transfer buffer).
    [[nodiscard]] const SettingsRecord &records() const { return m_records; }
    [[nodiscard]] const IniFileLocation &location() const { return m_location; }

    // Where a file that failed to load is kept: path with ".bad".
    [[nodiscard]] static QString failedFileName(const QString &path);

private:
    void writeFile(const QString &path, const QByteArray &bytes);
    // Says which texts of record CP932 could not hold.
    static void reportLossyTexts(const SettingsRecord &record);
    QByteArray readFile(const QString &path);
    // Remembers path after a failed load when it is a regular file, and
    // gives the line of the message that says where it will be kept.
    QString rememberFailedFile(const QString &path);
    void keepFailedFileAside(const QString &target);
    void restoreField(int field, qint64 value);
    void restoreText(int field, const QString &text);

    SettingsStore &m_store;
    BoardLookTarget &m_look;
    IniWindows &m_windows;
    IniFileLocation m_location;
    SettingsRecord m_records;
    QString m_failedFile; // the file of a failed load, until it is kept aside
};

// The failure box of the settings file.
// note: a line under the error's text, when not empty.
void showIniError(const AppError &error, const QString &note = QString());

} // namespace carnea
