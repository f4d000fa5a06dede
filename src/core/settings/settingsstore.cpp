// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settingsstore.h"

namespace carnea {

// Changes the record first and signals afterwards, so a slot that reads the record back already
// sees the new content.
SettingsStore::SettingsStore(QObject *parent)
    : QObject(parent)
{
}

bool SettingsStore::set(int field, qint64 value)
{
    const qint64 before = numberOf(m_record, field);
    setNumber(m_record, field, value);
    // Compares the stored content, not the argument, because storing may alter the number to fit
    // the field.
    if (numberOf(m_record, field) == before)
        return false;
    Q_EMIT fieldChanged(field);
    return true;
}

bool SettingsStore::setText(int field, const QString &text)
{
    if (textOf(m_record, field) == text)
        return false;
    // Qualified, since the member of the same name hides the free function.
    carnea::setText(m_record, field, text);
    Q_EMIT fieldChanged(field);
    return true;
}

void SettingsStore::replace(const SettingsRecord &record)
{
    m_record = record;
    Q_EMIT replaced();
}

} // namespace carnea
