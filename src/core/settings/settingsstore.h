// SPDX-License-Identifier: GPL-3.0-or-later
// The live settings: the one SettingsRecord of a running program and the
// signals that say when it changes, so that whatever shows a field (the
// options dialog's controls) can show what the record holds, also after a
// write from the settings file, a test or a tool.
//
// Readers read the record's fields directly (record().panelInfo.SeiriNumStyle).
// Writers that others must see go through set() / setText() (one field) or
// replace() (the whole record). A view that refreshes itself on these signals
// must not write back while it does.
#pragma once

#include "core/settings/settingsrecord.h"

#include <QObject>

namespace carnea {

class SettingsStore : public QObject
{
    Q_OBJECT

public:
    explicit SettingsStore(QObject *parent = nullptr);

    [[nodiscard]] const SettingsRecord &record() const { return m_record; }
    // For code that fills fields as part of its own work (start-up placing
    // the control panel, tests arranging a case): no signal is sent.
    [[nodiscard]] SettingsRecord &record() { return m_record; }

    // Stores a number in a field of any kind but Text (in the field's width);
    // fieldChanged when the stored value changed. Returns whether it did.
    bool set(int field, qint64 value);
    bool setText(int field, const QString &text);

    // Every field at once; replaced() once afterwards.
    void replace(const SettingsRecord &record);

Q_SIGNALS:
    void fieldChanged(int field);
    void replaced();

private:
    SettingsRecord m_record;
};

} // namespace carnea
