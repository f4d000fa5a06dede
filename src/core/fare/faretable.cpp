// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fare/faretable.h"

#include "core/base/apperror.h"

#include <cmath>
#include <limits>
#include <utility>

namespace carnea {
namespace {

// Stores the fare rows and checks every 1-based index before touching them, throwing AppError for
// one out of range. The constructor creates all rows, and clearing resets them in place, so the
// row count stays fixed. Both SetFareCell overloads treat column 1 as the name, 2 as the ticket
// number and the rest as fares. The QVariant one converts numbers through toInt16, which rejects
// text that is not a number and values beyond 16 bits.
qint16 toInt16(const QVariant &value)
{
    bool ok = false;
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        const QString text = value.toString().trimmed();
        if (text.isEmpty())
            throw AppError(ErrorNumber::TypeMismatch);
        d = text.toDouble(&ok);
        if (!ok)
            throw AppError(ErrorNumber::TypeMismatch);
    } else {
        d = value.toDouble(&ok);
        if (!ok)
            throw AppError(ErrorNumber::TypeMismatch);
    }
    // Rounded to the nearest whole number, a half to the even neighbour
    // (banker's rounding), as the board's integer conversion always has.
    const double r = std::nearbyint(d);
    // Tested after rounding: 32767.4 passes, while 32767.5 rounds to 32768 and throws. The negated
    // form also rejects NaN, for which both comparisons are false.
    if (!(r >= std::numeric_limits<qint16>::min() && r <= std::numeric_limits<qint16>::max()))
        throw AppError(ErrorNumber::Overflow);
    return static_cast<qint16>(r);
}

} // namespace

qint16 FareRecord::fare(int i) const
{
    if (i < 1 || i > kFareColumns)
        throw AppError(ErrorNumber::SubscriptOutOfRange);
    return Fare[static_cast<size_t>(i - 1)];
}

FareTable::FareTable()
    : m_rows(kFareRows)
{
}

void FareTable::ClearFareTable() { clearRowsFrom(1); }

void FareTable::clearRowsFrom(int first)
{
    // A first below 1 clears from the first row. After a full load of 301 records first is 302,
    // and the loop does nothing.
    for (size_t i = static_cast<size_t>(qMax(first, 1) - 1); i < m_rows.size(); ++i)
        m_rows[i] = FareRecord{};
}

const FareRecord &FareTable::row(int n) const
{
    if (n < 1 || n > kFareRows)
        throw AppError(ErrorNumber::SubscriptOutOfRange);
    return m_rows[static_cast<size_t>(n - 1)];
}

// Reuses the range check of the const overload. Casting const away is valid because this object is
// not const here.
FareRecord &FareTable::row(int n) { return const_cast<FareRecord &>(std::as_const(*this).row(n)); }

void FareTable::SetFareCell(int rowNo, int column, qint16 value)
{
    FareRecord &r = row(rowNo);
    // Column 3 is Fare[0] and column 152 is Fare[149].
    if (column < 1 || column > kFareColumns + 2)
        throw AppError(ErrorNumber::SubscriptOutOfRange);
    if (column == 1)
        r.Chimei = QString::number(value);
    else if (column == 2)
        r.SeiriNum = value;
    else
        r.Fare[static_cast<size_t>(column - 3)] = value;
}

// The conversion finishes before the assignment, so a value that throws leaves the cell as it was.
void FareTable::SetFareCell(int rowNo, int column, const QVariant &value)
{
    FareRecord &r = row(rowNo);
    if (column < 1 || column > kFareColumns + 2)
        throw AppError(ErrorNumber::SubscriptOutOfRange);
    if (column == 1)
        r.Chimei = value.toString();
    else if (column == 2)
        r.SeiriNum = toInt16(value);
    else
        r.Fare[static_cast<size_t>(column - 3)] = toInt16(value);
}

} // namespace carnea
