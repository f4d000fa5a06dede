// SPDX-License-Identifier: GPL-3.0-or-later
// view.ini: how the board is viewed on this desktop (the zoom), kept in the
// user's configuration folder apart from the board's settings file. A small
// INI text: "[section]" lines and "key=value" lines; lines of other sections
// and keys are kept as they are when a value is changed.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <optional>

namespace carnea::viewfile {

// More than any view file of the program needs; a larger file is not read.
constexpr qint64 kMaxFileSize = 16 * 1024;

// The whole number of key in section, or nothing when the text has none or
// its value is no whole number of at most 9 digits.
[[nodiscard]] std::optional<int> number(QByteArrayView text, QByteArrayView section, QByteArrayView key);

// text with key in section set to value: the key's line replaced, or added
// at the end of the section, or a new section added at the end.
[[nodiscard]] QByteArray withNumber(QByteArrayView text, QByteArrayView section, QByteArrayView key, int value);

} // namespace carnea::viewfile
