// SPDX-License-Identifier: GPL-3.0-or-later
// The file search that decides whether a sound field names a sound at all.
#pragma once

#include <QString>

namespace carnea {

// True when at least one ordinary file matches pattern, as FileExists
// (core/io/fileexists.h) searches: a regular file (or a link to one), not a
// folder, a device or a hidden file; '*' and '?' in the last part only.
// Throws AppError (BadFileNameOrNumber) for a name the search cannot handle:
// one with a NUL character or longer than the file system allows.
bool anyOrdinaryFileMatches(const QString &pattern);

} // namespace carnea
