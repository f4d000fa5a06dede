// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/executablename.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace carnea {

// Returns the application name as set; only when that is empty and an application object exists
// does it fall back to the executable's file name up to its last dot.
QString executableBaseName()
{
    const QString name = QCoreApplication::applicationName();
    if (!name.isEmpty() || !QCoreApplication::instance())
        return name;
    return QFileInfo(QCoreApplication::applicationFilePath()).completeBaseName();
}

} // namespace carnea
