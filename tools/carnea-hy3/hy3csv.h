// SPDX-License-Identifier: GPL-3.0-or-later
// Conversion between fare data files and the CSV that users keep in a
// spreadsheet, and the checks of a fare data file.
//
// CSV (UTF-8, or CP932 as Japanese spreadsheet programs save it, told by the
// bytes: what is not UTF-8 is read as CP932): an optional header "name,ticket,1,2,...,150", then one line a
// stop: the name, the ticket number issued there, the 150 columns. A name
// whose CP932 bytes would not come back unchanged through Unicode (one of the
// few codes CP932 holds twice) is written as {cp932:HEX...} so that dump and
// build give back the same bytes.
#pragma once

#include "core/fare/hy3format.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace carnea::hy3csv {

QString header();

// The CSV of a parsed file.
QByteArray dump(const hy3::ParseResult &file);

struct BuildResult
{
    QByteArray hy3;     // the file; empty when errors is not empty
    QStringList errors; // "line N: what is wrong"
};

BuildResult build(const QByteArray &csv);

// Every problem of a fare data file; empty when it is sound. Reports on what
// route setting reads: the count, the first 301 records in full, and of any
// later records only whether they are all there. Each problem says what
// route setting does with such a file.
QStringList check(const hy3::ParseResult &file);
QStringList check(const QByteArray &data);

// The most CSV bytes build takes: 301 lines of the longest names fit.
constexpr qint64 kMaxCsvBytes = qint64(64) << 20;

} // namespace carnea::hy3csv
