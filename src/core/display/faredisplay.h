// SPDX-License-Identifier: GPL-3.0-or-later
// What showing one stop writes to the board, and the choices of stepping:
// computed from the fare table, the route state and the options before any
// cell is touched, so that a bad row or an overflowing late-night fare stops
// the display without leaving half of it changed.
#pragma once

#include "core/display/degittext.h"
#include "core/fare/faretable.h"
#include "core/settings/settingsrecord.h"

#include <QDate>
#include <QVariant>

#include <vector>

namespace carnea {

struct CellWrite
{
    int cell;          // 1 .. 50; 0 (the hidden cell) for a cell option of -1
    DegitValue value;  // a 16-bit number, or the route text
    bool info = false; // an information digit, not a fare
};

// The fare of ticket number i (1 .. 150) at row as a face shows it: doubled at
// late night, -1 (no fare) left alone. Throws AppError: an index error for i
// outside 1 .. 150, an overflow for a doubled fare outside 16 bits.
qint16 shownFare(const FareRecord &row, int i, bool lateNight);

// The cell values of DispData(n), in the order they are written: fares from
// SectionNo to 50 (doubled at late night, -1 left alone), then the stop order,
// the ticket number, the route and the data column. A cell option of -1
// (nothing chosen) writes the hidden cell 0. Throws AppError: an index error
// for a row outside 1 .. 301 or a cell or column option outside its list, an
// overflow for a doubled fare outside 16 bits.
std::vector<CellWrite> fareCellWrites(const FareTable &table, const RouteState &route, const DegitInfo &info,
                                      bool lateNight, int n);

// The system date as the ticket shows it: "mm-dd-yyyy".
QString systemDateText(const QDate &today);

// The ticket date kept at route setting: the fixed date when that rule is
// chosen, else today's.
QString routeSetDateText(const SeirikenInfo &info, const QDate &today);

// The ticket date of a display: today's, the one kept at route setting, or
// the fixed date.
QString ticketDateText(const SeirikenInfo &info, const RouteState &route, const QDate &today);

// The step sound for the row arrived at (1-based): the fixed file, or the
// file chosen by the value 1, 2 or 3 of the chosen column. Empty: no sound.
QString stepSoundFile(const SoundInfo &info, const FareTable &table, int row);

} // namespace carnea
