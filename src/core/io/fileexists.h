// SPDX-License-Identifier: GPL-3.0-or-later
// Whether a path, taken as a search pattern of the file system, matches at
// least one ordinary file. '*' and '?' are the only wildcards, and only in the
// last part of the path; every other character (also '[') stands for itself.
// Folders, hidden files (names beginning with a dot), sockets, pipes and
// devices do not count. Letter case matters, as it does on the file system.
#pragma once

#include <QString>

namespace carnea {

bool FileExists(const QString &pattern);

// '*' matches any run of characters, '?' exactly one; every other character
// stands for itself.
bool matchesFilePattern(QStringView name, QStringView pattern);

} // namespace carnea
