// SPDX-License-Identifier: GPL-3.0-or-later
// The program's version, as the version box and `--version` show it.
#pragma once

#include <QString>

namespace carnea {

constexpr int kVersionMajor = 4;
constexpr int kVersionMinor = 0;
constexpr int kVersionRevision = 0;
constexpr const char16_t *kServiceRelease = u"  ServiceRelease 1";

// "4.0.0": major, minor and revision joined by dots.
QString versionNumber();

} // namespace carnea
