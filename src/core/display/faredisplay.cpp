// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/faredisplay.h"

#include "core/base/apperror.h"

#include <limits>

namespace carnea {
namespace {

// A cell option holds the list position of "1" .. "50"; the cell is the
// position + 1. A list with nothing chosen (-1, which a settings file can
// restore) gives cell 0, the hidden Degit(0), so the digit is written where
// nobody sees it and the stop is still shown.
int cellOf(List position)
{
    // -1 passes and gives cell 0, and 49 gives cell 50. Position 50 throws, so the result stays
    // within 0 .. 50.
    if (position < -1 || position >= kFareCellCount)
        throw AppError(ErrorNumber::SubscriptOutOfRange);
    return position + 1;
}

} // namespace

// The index check is the one in FareRecord::fare, which throws before anything is doubled.
qint16 shownFare(const FareRecord &row, int i, bool lateNight)
{
    int f = row.fare(i);
    // Doubling -1 would give -2, which callers no longer recognise as "no fare".
    if (lateNight && f != -1) {
        f *= 2;
        // The doubling is done in int so the result can be tested before it is narrowed: 16383
        // gives 32766 and passes, 16384 gives 32768 and throws. An undoubled fare already came
        // from 16 bits and needs no test.
        if (f > std::numeric_limits<qint16>::max() || f < std::numeric_limits<qint16>::min())
            throw AppError(ErrorNumber::Overflow);
    }
    return static_cast<qint16>(f);
}

std::vector<CellWrite> fareCellWrites(const FareTable &table, const RouteState &route, const DegitInfo &info,
                                      bool lateNight, int n)
{
    // Looked up first, so a bad stop number throws before any write is collected.
    const FareRecord &row = table.row(n);
    std::vector<CellWrite> writes;
    writes.reserve(kFareCellCount + 4);
    // Section 48 gives cells 48, 49 and 50, and a section above 50 gives no fares. Values below 1
    // are skipped because no fare has such an index.
    for (int i = route.SectionNo; i <= kFareCellCount; ++i) {
        if (i < 1)
            continue;
        writes.push_back({i, DegitValue(shownFare(row, i, lateNight))});
    }
    // Information entries follow the fares, so a cell used for both appears twice, with the
    // information entry later.
    if (info.InfoStopOrderOn)
        writes.push_back({cellOf(info.InfoStopOrderCell),
                          DegitValue(static_cast<qint16>(info.InfoStopOrderFromZero ? n - 1 : n)), true});
    if (info.InfoSeiriNumOn)
        writes.push_back({cellOf(info.InfoSeiriNumCell), DegitValue(row.SeiriNum), true});
    if (info.InfoRouteOn)
        writes.push_back({cellOf(info.InfoRouteCell), DegitValue(route.RouteText), true});
    // The column value is read straight from the row, not through shownFare, so late night does
    // not double it. Option 0 reads Fare number 1.
    if (info.InfoColumnOn) {
        const int cell = cellOf(info.InfoColumnCell);
        writes.push_back({cell, DegitValue(row.fare(info.InfoColumnNo + 1)), true});
    }
    return writes;
}

QString systemDateText(const QDate &today) { return today.toString(QStringLiteral("MM-dd-yyyy")); }

QString routeSetDateText(const SeirikenInfo &info, const QDate &today)
{
    if (!isChosen(info.DateOnPrint) && !isChosen(info.DateAtRouteSet))
        return info.FixedDate;
    return systemDateText(today);
}

QString ticketDateText(const SeirikenInfo &info, const RouteState &route, const QDate &today)
{
    // Tested first, so this option wins when both are chosen.
    if (isChosen(info.DateOnPrint))
        return systemDateText(today);
    if (isChosen(info.DateAtRouteSet))
        return route.RouteSetDate;
    return info.FixedDate;
}

QString stepSoundFile(const SoundInfo &info, const FareTable &table, int row)
{
    if (isChosen(info.SndStepFixed))
        return info.SndStepFile;
    // The column option is 0-based, hence the + 1. A bad row or column throws, while a value other
    // than 1 .. 3 just means no sound.
    switch (table.row(row).fare(info.SndStepColumn + 1)) {
    case 1:
        return info.SndStepFile1;
    case 2:
        return info.SndStepFile2;
    case 3:
        return info.SndStepFile3;
    default:
        return {};
    }
}

} // namespace carnea
