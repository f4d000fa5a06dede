// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/ticket/pluginsummary.h"

namespace carnea {

// Stores both texts before the single changed() goes out, so a listener sees a matching pair.
void PluginSummary::set(const QStringList &lines, const QString &notes)
{
    if (lines == m_lines && notes == m_notes)
        return;
    m_lines = lines;
    m_notes = notes;
    Q_EMIT changed();
}

} // namespace carnea
