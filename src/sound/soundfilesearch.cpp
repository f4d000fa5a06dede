// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/soundfilesearch.h"

#include "core/base/apperror.h"
#include "core/io/fileexists.h"

#include <QFile>

namespace carnea {
namespace {

// Linux limits: a whole path and one name, in bytes of the file system's
// encoding.
constexpr qsizetype kMaxPathBytes = 4095;
constexpr qsizetype kMaxNameBytes = 255;

} // namespace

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
    // The search itself is the one the panel pictures use.
    return FileExists(pattern);
}

} // namespace carnea
