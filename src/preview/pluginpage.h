// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket plug-in and ticket date machinery of the options dialog's
// ticket preview page: SetPlgin (capability lines, notes, the preview
// picture's size, the company list), the plug-in picker "...", the clear
// button and "日付選択...". The page's controls belong to the options dialog;
// the company list and the picture to the control panel. Both are handed
// in, so the machinery works on whatever holds them.
#pragma once

#include <QObject>
#include <QString>

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QWidget;

namespace carnea {

class SeirikenPreview;
class SettingsStore;

struct PluginPageControls
{
    QWidget *owner = nullptr; // the options dialog: owner of the pickers and the box
    QLineEdit *txtSeiriPlgDir = nullptr;
    QListWidget *List1 = nullptr;
    QPlainTextEdit *txtPlginComment = nullptr;
    QLabel *Label10 = nullptr;
    // The control panel's company list and ticket picture.
    QComboBox *Combo1 = nullptr;
    SeirikenPreview *picSeirikenPrev = nullptr;
};

class PluginPage : public QObject
{
    Q_OBJECT

public:
    // store, when given, receives the plug-in path and the fixed date as
    // they change (a bound options dialog also writes them itself).
    PluginPage(PluginPageControls controls, SettingsStore *store, QObject *parent = nullptr);

    // Reads the plug-in at path and shows it: notes, the capability lines,
    // the preview picture's size, and the company names when it offers
    // switching. 0 for an empty path or a file that is no plug-in; then
    // nothing changes.
    qint32 SetPlgin(const QString &path);

    // "...": the plug-in picker. Cancelled: nothing changes. Otherwise the
    // company list is cleared, and the chosen plug-in is shown and its path
    // kept, or a rejected file is reported and the previous plug-in's path,
    // list and notes stay.
    void Command1_Click();

    // The clear button: empties the path, the capability list and the
    // notes; the company list and the picture's size stay.
    void Command11_Click();

    // "日付選択...": the date dialog; a chosen date becomes the fixed date
    // "yyyy/mm/dd" (core/ticket/ticketdate.h). Cancelled, or a year outside
    // 1601 to 9999: nothing changes.
    void Command7_Click();

private:
    void storeText(int field, const QString &text);

    PluginPageControls m_c;
    SettingsStore *m_store;
};

} // namespace carnea
