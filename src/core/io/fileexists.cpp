// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/fileexists.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace carnea {
namespace {

// Splits a path at its last slash, then checks a plain name directly or, for a name with
// wildcards, lists that one folder until a file matches. Both ways share one test of what counts
// as an ordinary file.
bool hasWildcard(QStringView s) { return s.contains(QLatin1Char('*')) || s.contains(QLatin1Char('?')); }

bool isOrdinaryFile(const QFileInfo &info)
{
    // Hidden files do not count: a leading dot here, the attribute elsewhere.
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.')) && !info.isHidden();
}

} // namespace

bool matchesFilePattern(QStringView name, QStringView pattern)
{
    // Iterative glob with one back-tracking point for the last '*'.
    qsizetype n = 0, p = 0, star = -1, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++n;
            ++p;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            star = p++;
            mark = n;
        } else if (star >= 0) {
            // Let the last star take one more character and retry: for "abbc" against "a*bc", the
            // second b fails against c, so the star takes the first b and "bc" then fits.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain.
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool FileExists(const QString &nativePattern)
{
    if (nativePattern.isEmpty())
        return false;
    const QString pattern = QDir::fromNativeSeparators(nativePattern);
    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    // Keeps the root's slash: "/x*" gives "/", not an empty folder.
    const QString folder = slash < 0 ? QStringLiteral(".") : pattern.left(qMax<qsizetype>(slash, 1));
    const QString name = pattern.mid(slash + 1);
    // A trailing slash leaves no name to look for.
    if (name.isEmpty() || hasWildcard(folder))
        return false;
    if (!hasWildcard(name))
        return isOrdinaryFile(QFileInfo(pattern));

    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (isOrdinaryFile(info) && matchesFilePattern(info.fileName(), name))
            return true;
    }
    return false;
}

} // namespace carnea
