// SPDX-License-Identifier: GPL-3.0-or-later
// The dialog service: the dialogs with Japanese captions, the version box,
// the ticket plug-in machinery and the operating-system name. Callers use Companion::instance(); the program's
// default is QtCompanion (real Qt dialogs), tests install a scripted one.
//
// Texts pass as QStrings: both sides are parts of one program, so no CP932
// conversion is needed at this boundary.
#pragma once

#include "core/display/degittext.h"
#include "core/settings/settingsrecord.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>

#include <array>

class QWidget;

namespace carnea {

class Companion
{
public:
    virtual ~Companion() = default;

    // Per-cell digit settings. keta bounds the shift (0 .. keta - 1) and the
    // filling (0 .. keta). Returns 1 when the user confirmed; on cancel the
    // values come back as they were given.
    virtual qint32 Call_dlg100(QWidget *owner, qint16 keta, DigitDialogValues &values) = 0;

    // The version box: text of lines separated by CR LF; modal.
    virtual void Call_dlg110(QWidget *owner, qint32 kind, const QString &text) = 0;

    // Date choice; non-zero when a date was chosen (date then holds it).
    virtual qint32 Call_dlg111(QWidget *owner, QDate &date) = 0;

    // File choice; filter is description/pattern pairs. Empty when cancelled.
    virtual QString Qv3FileDlg(QWidget *owner, const QList<QPair<QString, QString>> &filter, const QString &title) = 0;

    // Folder choice; empty when cancelled.
    virtual QString Qv3FolderDlg(QWidget *owner, const QString &title) = 0;

    // Colour choice (0x00BBGGRR in and out); non-zero when a colour was chosen.
    virtual qint32 Qv3ChooseColor(QWidget *owner, Colour &colour, std::array<Colour, kCustColorCount> &custom) = 0;

    static Companion &instance();
    // Installs companion (not owned) or, with nullptr, the Qt one again.
    static void install(Companion *companion);
};

// The real dialogs, one source file each (companion_*.cpp).
class QtCompanion : public Companion
{
public:
    qint32 Call_dlg100(QWidget *owner, qint16 keta, DigitDialogValues &values) override;
    void Call_dlg110(QWidget *owner, qint32 kind, const QString &text) override;
    qint32 Call_dlg111(QWidget *owner, QDate &date) override;
    QString Qv3FileDlg(QWidget *owner, const QList<QPair<QString, QString>> &filter, const QString &title) override;
    QString Qv3FolderDlg(QWidget *owner, const QString &title) override;
    qint32 Qv3ChooseColor(QWidget *owner, Colour &colour, std::array<Colour, kCustColorCount> &custom) override;
};

// The name filter of Qt's file dialog for description/pattern pairs
// ("Waveサウンド(*.wav)", "*.wav"); patterns of one pair are separated by
// ";" and match in either case. The file picker hides the patterns Qt reads
// from the end of each entry, so the operator sees the description alone.
QString fileDialogFilter(const QList<QPair<QString, QString>> &filter);

// Opens folder in the desktop's file manager, by a file URL, never through a
// command line. A folder that does not exist opens nothing; an existing one
// that nothing on the desktop can open is said so in a message box. Returns
// whether the desktop was asked to open it.
bool openFolderInFileManager(const QString &folder);

// Loads Qt's Japanese texts (はい, いいえ, キャンセル, the file and colour
// dialogs) into app. Returns false when the translation is not installed.
bool installJapaneseTranslations(QObject *app);

// The name of the running operating system as the system gives it, such as
// "Debian GNU/Linux 12 (bookworm)" or "Windows 10 Version 22H2".
QString GetOsInfo();

} // namespace carnea
