// SPDX-License-Identifier: GPL-3.0-or-later
// The one UTF-8 check of the program: strict UTF-8 (no overlong forms, no
// surrogates, nothing past U+10FFFF), for every reader of UTF-8 text.
#pragma once

#include <QByteArrayView>

namespace carnea {

// The byte offset of the first byte of data that does not begin a valid
// UTF-8 sequence, or -1 when all of data is valid UTF-8.
qsizetype firstInvalidUtf8(QByteArrayView data);

inline bool isValidUtf8(QByteArrayView data) { return firstInvalidUtf8(data) < 0; }

// The byte offset of the first byte of data that is a NUL or does not begin
// a valid UTF-8 sequence, or -1 when there is none: both checks in one pass.
qsizetype firstInvalidUtf8OrNul(QByteArrayView data);

} // namespace carnea
