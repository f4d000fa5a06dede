// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/version.h"

namespace carnea {

// Joins the three numeric version constants with dots, without kServiceRelease.
QString versionNumber()
{
    return QStringLiteral("%1.%2.%3").arg(kVersionMajor).arg(kVersionMinor).arg(kVersionRevision);
}

} // namespace carnea
