// SPDX-License-Identifier: GPL-3.0-or-later
// The announcement data file of a route, "<route>tp.csv": one announcement a
// line, three comma-separated fields (the text to speak, whether stepping onto
// it also steps the fares, which flag sound goes before it), in CP932.
//
// Loading happens in two passes over the same bytes. The first counts the
// lines (CR LF or a lone CR ends one; a last line without an end counts too)
// and sizes the table to that count. The second reads the fields one after
// the other regardless of line ends, three to a record: a comma or a line end
// closes a field, spaces before a field are skipped, a quoted text runs to its
// closing quote (the quotes are not part of it). A line with too few or too
// many fields therefore shifts every later field; more records than lines, or
// a file that ends inside a record, is a failure. Entries the file gives no
// record for stay empty.
#pragma once

#include <QByteArray>
#include <QString>

#include <vector>

namespace carnea {

struct TapeEntry
{
    QString TapeText;
    qint16 TapeDataStep = 0; // 1: stepping onto the entry also steps the fares
    qint16 TapeSndFlag = 0;  // 1, 2, 3: which flag sound goes before it

    friend bool operator==(const TapeEntry &, const TapeEntry &) = default;
};

// The announcement table and its pointer. Entries are numbered from 1 to
// TapeCount; the vector may be longer than TapeCount after a failed load
// (it keeps the previous table when a new one could not be sized).
struct TapeTable
{
    std::vector<TapeEntry> entries; // entries[i - 1] is entry i
    qint32 TapeCount = 0;
    qint32 TapePos = 0;

    // Entry i, or nullptr when i is not between 1 and TapeCount (or the table
    // holds fewer entries).
    [[nodiscard]] const TapeEntry *entry(qint32 i) const;
};

enum class TapeLoadError {
    None,
    Empty,           // no line at all: the table cannot be sized
    TooManyRecords,  // lines with more than three fields gave more records than lines
    EndInsideRecord, // the last record has fewer than three fields
};

// The largest announcement data file read (larger ones are refused unread).
constexpr qint64 kTapeFileCap = 4 * 1024 * 1024;

// The number of lines as the first pass counts them.
[[nodiscard]] qint32 countTapeLines(const QByteArray &bytes);

// Loads bytes (the whole file) into table as described above, then puts the
// pointer before the first entry. On failure table holds what the load had
// reached: the count of lines, the entries read so far (the record being read
// partly), and TapePos at the record that failed.
// failedLine, when given, receives the line on which the record that
// failed begins.
TapeLoadError loadTapeData(const QByteArray &bytes, TapeTable &table, qint32 *failedLine = nullptr);

// The line (counted from 1, a line ending at CR LF or a lone CR) on which
// byte pos of bytes stands.
[[nodiscard]] qint32 tapeLineAt(const QByteArray &bytes, qsizetype pos);

// "line 4: the file ends inside this announcement (fewer than three fields)"
[[nodiscard]] QString tapeLoadErrorText(TapeLoadError error, qint32 line);

// A number field: an optional sign and decimal digits within -32768 .. 32767,
// with spaces around; anything else reads as 0.
[[nodiscard]] qint16 tapeNumberField(const QByteArray &field);

// The announcement data file of route in folder: folder (which already ends
// in a separator unless empty) + route + "tp.csv".
[[nodiscard]] QString tapeFilePath(const QString &folder, const QString &route);

} // namespace carnea
