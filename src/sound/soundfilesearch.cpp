#include "sound/soundfilesearch.h"

#include "core/apperror.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace carnea {
namespace {

// Linux limits: a whole path and one name, in bytes of the file system's
// encoding.
constexpr qsizetype kMaxPathBytes = 4095;
constexpr qsizetype kMaxNameBytes = 255;

bool isVisibleRegularFile(const QFileInfo &info)
{
    return info.isFile() && !info.fileName().startsWith(QLatin1Char('.'));
}

} // namespace

bool wildcardMatches(QStringView pattern, QStringView name)
{
    // Greedy match with one back-tracking point at the last '*'.
    qsizetype p = 0, n = 0, starP = -1, starN = 0;
    while (n < name.size()) {
        if (p < pattern.size() && (pattern[p] == QLatin1Char('?') || pattern[p] == name[n])) {
            ++p;
            ++n;
        } else if (p < pattern.size() && pattern[p] == QLatin1Char('*')) {
            starP = p++;
            starN = n;
        } else if (starP >= 0) {
            p = starP + 1;
            n = ++starN;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == QLatin1Char('*'))
        ++p;
    return p == pattern.size();
}

bool anyOrdinaryFileMatches(const QString &pattern)
{
    if (pattern.isEmpty())
        return false;
    if (pattern.contains(QChar(0)))
        throw AppError(ErrorNumber::BadFileNameOrNumber);
    const QByteArray encoded = QFile::encodeName(pattern);
    if (encoded.size() > kMaxPathBytes)
        throw AppError(ErrorNumber::BadFileNameOrNumber);
    for (const QByteArray &part : encoded.split('/')) {
        if (part.size() > kMaxNameBytes)
            throw AppError(ErrorNumber::BadFileNameOrNumber);
    }

    const qsizetype slash = pattern.lastIndexOf(QLatin1Char('/'));
    const QString namePattern = pattern.mid(slash + 1);
    if (namePattern.isEmpty())
        return false; // a folder, never a file
    if (!namePattern.contains(QLatin1Char('*')) && !namePattern.contains(QLatin1Char('?')))
        return isVisibleRegularFile(QFileInfo(pattern));

    const QString folder = slash < 0 ? QStringLiteral(".")
                           : slash == 0 ? QStringLiteral("/")
                                        : pattern.left(slash);
    // Hidden names and special files are left out by the filter itself.
    QDirIterator it(folder, QDir::Files | QDir::NoDotAndDotDot);
    while (it.hasNext()) {
        it.next();
        const QFileInfo info = it.fileInfo();
        if (wildcardMatches(namePattern, info.fileName()) && isVisibleRegularFile(info))
            return true;
    }
    return false;
}

} // namespace carnea
