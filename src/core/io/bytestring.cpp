// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/bytestring.h"

#include "core/io/cp932.h"

namespace carnea {

// A character that CP932 lacks counts as one byte, its "?".
qint32 LenB_ASCII(const QString &text) { return static_cast<qint32>(cp932::encode(text).size()); }

QString MidB_ASCII(const QString &text, qint32 start, qint32 length)
{
    if (length <= 0)
        return {};
    const QByteArray bytes = cp932::encode(text);
    // From 1-based to 0-based: start 3 skips two bytes. mid() below shortens a length that runs
    // past the end.
    const qint64 first = start < 1 ? 0 : qint64(start) - 1;
    if (first >= bytes.size())
        return {};
    return cp932::decode(bytes.mid(first, length));
}

} // namespace carnea
