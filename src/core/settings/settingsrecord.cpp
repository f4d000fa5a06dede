// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/settingsrecord.h"

namespace carnea {

// Formats the current date on the first call; later calls return that same text, even past
// midnight.
QString programStartDateText()
{
    static const QString text = QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd"));
    return text;
}

} // namespace carnea
