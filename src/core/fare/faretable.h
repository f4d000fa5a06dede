// SPDX-License-Identifier: GPL-3.0-or-later
// The fare table of the loaded route and the route state that route setting
// and stepping share. There is one of each for the whole run (see
// FareOperation in app/); tests make their own.
#pragma once

#include <QString>
#include <QVariant>

#include <array>
#include <vector>

namespace carnea {

constexpr int kFareColumns = 150;
constexpr int kFareRows = 301;

struct FareRecord
{
    QString Chimei;                          // stop name
    qint16 SeiriNum = 0;                     // ticket number issued at this stop
    std::array<qint16, kFareColumns> Fare{}; // Fare(1) .. Fare(150), stored 0-based

    // Fare(i) for i = 1 .. 150; throws AppError(SubscriptOutOfRange) outside.
    qint16 fare(int i) const;
};

// Rows 1 .. 301. A row outside that range or a column outside 1 .. 152 is an
// index error (AppError SubscriptOutOfRange).
class FareTable
{
public:
    FareTable();

    // Every row back to the empty name, ticket number 0 and fares 0.
    void ClearFareTable();
    // The same for the rows from first (1 .. 301) to the end; a loader that
    // has just set the rows before clears only the rest.
    void clearRowsFrom(int first);

    // Column 1 stores value as text in Chimei, column 2 as a 16-bit number in
    // SeiriNum, column c (3 .. 152) as a 16-bit number in Fare(c - 2).
    // A number that does not fit 16 bits is an overflow, a text that does not
    // read as a number a type mismatch (both AppError).
    void SetFareCell(int row, int column, const QVariant &value);
    // The same for a value that is already a 16-bit number (the loader's path).
    void SetFareCell(int row, int column, qint16 value);

    const FareRecord &row(int n) const;
    FareRecord &row(int n);

private:
    std::vector<FareRecord> m_rows; // m_rows[0] is row 1
};

// Shared by route setting (writes) and stepping (reads).
struct RouteState
{
    QString RouteText;       // as entered, digits only, leading zeros kept
    qint16 SectionNo = 0;    // 1 .. 300 after route setting
    qint16 RowCount = 0;     // count of the last fare data file opened
    qint16 CurrentIndex = 0; // row shown is CurrentIndex + 1
    QString RouteSetDate;    // ticket date kept at the last route setting
};

} // namespace carnea
