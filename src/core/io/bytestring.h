// SPDX-License-Identifier: GPL-3.0-or-later
// Byte-wise text helpers over the CP932 form of a text, as the stop-name
// display uses them to count and cut names in double-byte pieces.
#pragma once

#include <QString>

namespace carnea {

// Length of text in bytes in CP932.
qint32 LenB_ASCII(const QString &text);

// The bytes start .. start + length - 1 (start counted from 1) of the CP932
// form of text, decoded again. Empty when start lies beyond the end or length
// is 0 or less; a start below 1 counts as 1. A piece that cuts a double-byte
// character decodes as CP932 decoding gives it (see cp932::decode).
QString MidB_ASCII(const QString &text, qint32 start, qint32 length);

} // namespace carnea
