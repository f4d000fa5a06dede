// SPDX-License-Identifier: GPL-3.0-or-later
// The zip module (carnea_zip.so): carnea-gtfs's reading of zip files.
#include "platform/programmodule.h"
#include "zipmodule.h"

namespace {

const carnea::ModuleEntry kEntry{carnea::kModuleInterface, QT_VERSION, &carnea::gtfs::linkedZipModule()};

} // namespace

CARNEA_MODULE_ENTRY { return &kEntry; }
