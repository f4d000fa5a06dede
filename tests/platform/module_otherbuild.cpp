// SPDX-License-Identifier: GPL-3.0-or-later
// A module of another build of the program: its interface number is not ours.
#include "platform/programmodule.h"

namespace {
const int kApi = 0;
const carnea::ModuleEntry kEntry{carnea::kModuleInterface + 1, QT_VERSION, &kApi};
} // namespace

CARNEA_MODULE_ENTRY { return &kEntry; }
