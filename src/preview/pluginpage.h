// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket plug-in and ticket date machinery of the options dialog's
// ticket preview page: SetPlgin (capability lines, notes, the preview
// picture's size, the company list), the plug-in picker "...", the clear
// button and "日付選択...". The plug-in's path and the fixed date go into the
// settings store, its capability lines and notes into the page's summary
// (core/ticket/pluginsummary.h); the options dialog shows both once it is
// made, so that all of this works while no dialog exists (the settings file
// is read at start-up). The company list and the picture belong to the
// control panel and are handed in.
#pragma once

#include "core/ticket/pluginsummary.h"

#include <QObject>
#include <QString>

class QComboBox;
class QWidget;

namespace carnea {

class SeirikenPreview;
class SettingsStore;

struct PluginPageControls
{
    // The control panel's company list and ticket picture.
    QComboBox *Combo1 = nullptr;
    SeirikenPreview *picSeirikenPrev = nullptr;
};

class PluginPage : public QObject
{
    Q_OBJECT

public:
    // store receives the plug-in path and the fixed date as they change.
    PluginPage(PluginPageControls controls, SettingsStore &store, QObject *parent = nullptr);

    // The capability lines and notes of the plug-in shown.
    [[nodiscard]] const PluginSummary &summary() const { return m_summary; }
    // Whom the pickers belong to (the options dialog, once it is made).
    void setOwner(QWidget *owner) { m_owner = owner; }

    // Reads the plug-in at path and shows it: notes, the capability lines,
    // the preview picture's size, and the company names when it offers
    // switching. 0 for an empty path or a file that is no plug-in; then
    // nothing changes.
    qint32 SetPlgin(const QString &path);

    // "...": the plug-in picker. Cancelled: nothing changes. Otherwise the
    // company list is cleared, and the chosen plug-in is shown and its path
    // stored, or a rejected file is reported and the previous plug-in's
    // path, lines and notes stay.
    void Command1_Click();

    // The clear button: empties the stored path, the capability lines and
    // the notes; the company list and the picture's size stay.
    void Command11_Click();

    // "日付選択...": the date dialog; a chosen date becomes the fixed date
    // "yyyy/mm/dd" (core/ticket/ticketdate.h). Cancelled, or a year outside
    // 1601 to 9999: nothing changes.
    void Command7_Click();

private:
    PluginPageControls m_c;
    SettingsStore &m_store;
    QWidget *m_owner = nullptr;
    PluginSummary m_summary;
};

} // namespace carnea
