// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of comma-separated text (RFC 4180) for every CSV file the
// program and its tools read: the route CSV of carnea-hy3 and the files of a
// GTFS feed.
//
// - A UTF-8 byte order mark at the start is skipped.
// - Records end at CR LF, LF or a lone CR; blank lines are skipped.
// - A field that starts with a double quote runs to its closing quote and may
//   hold commas, line breaks and doubled quotes ("" for one quote). Text
//   after the closing quote is kept as part of the field; a quote inside an
//   unquoted field is an ordinary character.
// - A quoted field still open at the end of the text is an error.
//
// The reader works on bytes and looks only at the ASCII bytes for comma,
// quote, CR and LF, so it reads UTF-8 as well as CP932 text. Fields are views
// into the text (or, for a field with doubled quotes, into a buffer of the
// reader), valid until the next call of next().
//
// Text in memory is read in place. A device is read a piece at a time: only
// the record being read is held, so memory grows with the longest record,
// never with the file; limits refuse a huge record, a record of endless
// fields and a file beyond its cap as soon as the reader comes to them.
#pragma once

#include "core/io/csvblocks.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <limits>
#include <vector>

class QIODevice;

namespace carnea::csv {

struct Limits
{
    qsizetype maxRecordBytes = std::numeric_limits<qsizetype>::max();
    qsizetype maxFields = std::numeric_limits<qsizetype>::max();
    qint64 maxBytes = std::numeric_limits<qint64>::max(); // of a device
};

class Reader
{
    // A field of the current record: bytes of the text, or of the buffer
    // for a field with doubled quotes or text after its closing quote.
    struct Span
    {
        qsizetype at;
        qsizetype size;
        bool copied;
    };

public:
    explicit Reader(QByteArrayView text, Limits limits = {});
    // A piece of a file: device is at a byte where a record starts, on
    // line firstLine; the records that start before byte end of the device
    // are read, the last may run on past it. (No byte order mark is looked
    // for.)
    Reader(QIODevice &device, qint64 end, int firstLine, Limits limits = {});
    // device must stay open and outlive the reader.
    explicit Reader(QIODevice &device, Limits limits = {});

    // Reads the next record. False at the end of the text or on an error
    // (then hasError() is true and nothing more is read).
    bool next();

    // How records are found: most records whole, from the commas, quotes and
    // line breaks of 64 bytes at a time found sixteen at a time (Blocks) or
    // one at a time (BlocksByByte), the others field by field; or every
    // record field by field (Fields). Each gives the same records, lines and
    // errors; the choice is for tests and measurements.
    enum class Scan { Blocks, BlocksByByte, Fields };
    void setScan(Scan scan) { m_scan = scan; }
    // A device is read first for 16 KiB, then for the rest of the first
    // 256 KiB, then 256 KiB at a time (otherwise 256 KiB at a time from the
    // start): for a reading that may want no more than the first lines. The
    // reads end where they would otherwise from the first 256 KiB on.
    void setSmallFirstRead() { m_smallFirstRead = true; }

    qsizetype size() const { return m_count; }
    // Field i of the current record (empty past its last field).
    Q_ALWAYS_INLINE QByteArrayView field(qsizetype i) const
    {
        if (i < 0 || i >= size())
            return {};
        const Span &f = m_fields[static_cast<size_t>(i)];
        return QByteArrayView((f.copied ? m_buffer.constData() : m_text.data()) + f.at, f.size);
    }
    // Field i decoded as UTF-8.
    QString text(qsizetype i) const { return QString::fromUtf8(field(i)); }
    // Every field of the current record, decoded as UTF-8.
    QStringList texts() const;
    // The current record as it stands in the text: from its first byte to
    // its line break (included), quotes and commas and all.
    QByteArrayView recordBytes() const { return m_text.sliced(m_start, m_pos - m_start); }
    // Where the current record begins in the text (a text read in place).
    qsizetype recordOffset() const { return m_start; }
    // Where the current record begins, counted from the first byte of the
    // text or the device.
    qint64 recordPosition() const { return (m_device ? m_read - m_text.size() : 0) + m_start; }
    // The bytes at hand from the current record's first byte on: the record
    // and what has been read after it.
    QByteArrayView bytesFromRecord() const { return m_text.sliced(m_start); }

    // The line (counted from 1) on which the current record starts.
    int line() const { return m_line; }
    // Where the next record (or blank line) begins, counted as
    // recordPosition(), and its line: once next() is false at the end of a
    // piece, where the piece after it begins.
    qint64 position() const { return (m_device ? m_read - m_text.size() : 0) + m_pos; }
    int nextLine() const { return m_nextLine; }

    bool hasError() const { return !m_error.isEmpty(); }
    // "line N: a quoted field is not closed"
    QString error() const { return m_error; }
    // The error is that the device holds more than Limits::maxBytes.
    bool tooLarge() const { return m_tooLarge; }
    // Bytes taken from the device so far.
    qint64 bytesRead() const { return m_read; }

private:
    enum class Step { Record, Blank, NeedMore, End, Failed };
    Step parseRecord();
    // The record at m_pos read whole, when it lies at hand up to its line
    // break, each quote in it opens or closes a field and no line break lies
    // within quotes; otherwise false, with nothing but the fields changed,
    // and the record is read field by field.
    bool scanRecord(const char *p, qsizetype n, bool more);
    // False while the record from m_start to at is within its limit;
    // otherwise the error.
    bool recordTooLong(qsizetype at);
    // The quoted field at i into the buffer; i moves past it.
    Step copyQuotedField(qsizetype &i, Span &field);
    bool refill();
    void fail(const QString &text);
    // Adds bytes to the current record's fields.
    void put(const char *bytes, qsizetype count);
    void put(char c) { put(&c, 1); }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_nextLine = 1;
    int m_line = 0;
    qsizetype m_start = 0; // where the current record begins in m_text
    // The fields of the current record: the first m_count (the vector only
    // grows, so that adding a field is a store).
    std::vector<Span> m_fields;
    qsizetype m_count = 0;
    void addField(const Span &f)
    {
        if (size_t(m_count) == m_fields.size()) [[unlikely]]
            m_fields.resize(m_fields.size() * 2 + 16);
        m_fields[size_t(m_count++)] = f;
    }
    QByteArray m_buffer; // fields that are not as they stand in the text: its first m_used bytes
    qsizetype m_used = 0;
    QString m_error;
    Limits m_limits;
    Scan m_scan = Scan::Blocks;
    // The block where the last record read whole ended: the next record
    // begins within it. (None once the bytes at hand have moved.)
    struct Block
    {
        const char *text = nullptr;
        qsizetype at = 0;
        int width = 0;
        BlockMasks masks;
    };
    Block m_block;
    qint64 m_end = std::numeric_limits<qint64>::max(); // of a piece: no record starts here or later
    // Reading a device: the bytes not yet taken, from the current record on.
    QIODevice *m_device = nullptr;
    QByteArray m_window;
    bool m_atEnd = true; // nothing more to come from the device
    bool m_first = true; // the byte order mark is still to be looked for
    bool m_tooLarge = false;
    bool m_smallFirstRead = false;
    qint64 m_read = 0;
};

} // namespace carnea::csv
