// The file search that decides whether a sound field names a sound at all.
#pragma once

#include <QString>

namespace carnea {

// True when at least one ordinary file matches pattern: a regular file (or a
// link to one), not a folder, a device or a hidden file (a name beginning
// with a dot). The last part of the pattern may hold the wildcards '*' (any
// run of characters) and '?' (one character); everything else, brackets
// included, matches only itself, and the folder part is taken literally.
// Throws AppError (BadFileNameOrNumber) for a name the search cannot handle:
// one with a NUL character or longer than the file system allows.
bool anyOrdinaryFileMatches(const QString &pattern);

// Whether name matches a pattern of '*' and '?' wildcards, case-sensitively.
bool wildcardMatches(QStringView pattern, QStringView name);

} // namespace carnea
