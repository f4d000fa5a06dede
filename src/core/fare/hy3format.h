// SPDX-License-Identifier: GPL-3.0-or-later
// The fare data file ".hy3": little-endian, no header but the signed 16-bit
// record count N, then N records back to back, no fill bytes:
//
//   u16 L          length of the stop name in bytes
//   L bytes        stop name in CP932, no terminator
//   i16            ticket number issued at the stop
//   150 x i16      Fare(1) .. Fare(150)
//
// A record takes 304 + L bytes. This file knows only the bytes; loading into
// the fare table with its checks and messages is farefile.h.
#pragma once

#include "core/fare/faretable.h"
#include "core/io/regularfile.h"

#include <QByteArray>
#include <QByteArrayView>

class QIODevice;

#include <vector>

namespace carnea::hy3 {

constexpr qsizetype kRecordFixedBytes = 304;

struct Record
{
    QByteArray name; // CP932 bytes as stored
    qint16 seiriNum = 0;
    std::array<qint16, kFareColumns> fares{};
};

// A record as it lies in the bytes that were read (ScanResult::data).
struct RecordView
{
    QByteArrayView name; // CP932 bytes as stored
    qint16 seiriNum = 0;
    const char *fares = nullptr; // Fare(1) .. Fare(150), little-endian

    void faresInto(std::array<qint16, kFareColumns> &out) const;
    [[nodiscard]] Record toRecord() const;
};

// Where the data of a file ended before the count said it would.
enum class CutAt { None, Count, NameLength, Name, SeiriNum, Fares };

// What a file holds, but its records.
struct FileShape
{
    qint16 count = 0;                          // N as stored (0 when the count itself is cut)
    CutAt cutAt = CutAt::None;                 // where the data ended early
    int cutRecord = 0;                         // 1-based record in which it ended (0: in the count)
    qint64 trailingBytes = 0;                  // bytes after the last record (never read)
    int measuredRecords = 0;                   // complete records after the kept ones, measured but not kept
    qint64 fileBytes = 0;                      // size of the whole data
    FileReadError error = FileReadError::None; // the device failed, or memory ran out

    bool complete() const { return cutAt == CutAt::None; }
};

struct ParseResult : FileShape
{
    std::vector<Record> records; // the complete records read
};

// The same with the records left where they were read: data holds the
// file's first bytes, up to the end of the last kept record, and each view
// points into it.
struct ScanResult : FileShape
{
    QByteArray data;
    std::vector<RecordView> records;
};

// Reads the count and min(N, maxRecords) records (all N when maxRecords is
// negative; none for N <= 0) from in, a file or buffer positioned at the
// file's start. The records after those are only measured: their name
// lengths are read and the rest is skipped, so that cutAt, cutRecord and
// trailingBytes describe the whole file while at most maxRecords records are
// read and held. So a file is never read whole to find that it is long, and
// at most maxRecords * (304 + 65535) bytes are read. Never reads outside
// the data; a failing device or memory running out set error.
ParseResult read(QIODevice &in, int maxRecords = -1);

// The same, without copying a record: for a loader that decodes the records
// itself. The first bytes are read in one piece, a whole ordinary route at
// once.
ScanResult scan(QIODevice &in, int maxRecords = -1);

// The same over bytes in memory.
ParseResult parse(const QByteArray &data, int maxRecords = -1);

// Writes count and records. count is stored as given (tools may write any N);
// records are written in full.
QByteArray serialize(qint16 count, const std::vector<Record> &records);
inline QByteArray serialize(const std::vector<Record> &records)
{
    return serialize(static_cast<qint16>(records.size()), records);
}

} // namespace carnea::hy3
