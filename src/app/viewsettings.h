// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing one number of the user's view.ini (core/settings/
// viewfile.h has its text form): the LED board's zoom, the faces shown and
// the liquid-crystal face's zoom. A file that cannot be read counts as
// empty; a value that cannot be written holds for this run only. Both say
// so on standard error.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace carnea {

[[nodiscard]] std::optional<int> readViewNumber(const QString &path, QByteArrayView section, QByteArrayView key);

// what: the choice named in the warning ("the zoom").
void writeViewNumber(const QString &path, QByteArrayView section, QByteArrayView key, int value, const QString &what);

} // namespace carnea
