// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/companion.h"

#include <QSysInfo>

namespace carnea {
namespace {
// Hands out the dialog service through one replaceable pointer; while it is null, callers share a
// single QtCompanion built on first use.
Companion *g_companion = nullptr;
} // namespace

Companion &Companion::instance()
{
    if (g_companion)
        return *g_companion;
    static QtCompanion qt;
    return qt;
}

void Companion::install(Companion *companion) { g_companion = companion; }

QString GetOsInfo() { return QSysInfo::prettyProductName(); }

} // namespace carnea
