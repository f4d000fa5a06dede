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
// into a buffer of the reader, valid until the next call of next().
//
// Text in memory is read in place. A device is read a piece at a time: only
// the record being read is held, so memory grows with the longest record,
// never with the file; limits refuse a huge record, a record of endless
// fields and a file beyond its cap as soon as the reader comes to them.
#pragma once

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
public:
    explicit Reader(QByteArrayView text, Limits limits = {});
    // device must stay open and outlive the reader.
    explicit Reader(QIODevice &device, Limits limits = {});

    // Reads the next record. False at the end of the text or on an error
    // (then hasError() is true and nothing more is read).
    bool next();

    qsizetype size() const { return static_cast<qsizetype>(m_ends.size()); }
    // Field i of the current record (empty past its last field).
    QByteArrayView field(qsizetype i) const;
    // Field i decoded as UTF-8.
    QString text(qsizetype i) const { return QString::fromUtf8(field(i)); }
    // Every field of the current record, decoded as UTF-8.
    QStringList texts() const;
    // The bytes of the current record's fields one after the other.
    QByteArrayView fieldBytes() const { return m_buffer; }

    // The line (counted from 1) on which the current record starts.
    int line() const { return m_line; }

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
    bool refill();
    void fail(const QString &text);

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_nextLine = 1;
    int m_line = 0;
    QByteArray m_buffer;
    std::vector<qsizetype> m_ends;
    QString m_error;
    Limits m_limits;
    // Reading a device: the bytes not yet taken, from the current record on.
    QIODevice *m_device = nullptr;
    QByteArray m_window;
    bool m_atEnd = true; // nothing more to come from the device
    bool m_first = true; // the byte order mark is still to be looked for
    bool m_tooLarge = false;
    qint64 m_read = 0;
};

} // namespace carnea::csv
