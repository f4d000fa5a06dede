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
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace carnea::csv {

class Reader
{
public:
    explicit Reader(QByteArrayView text);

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

    // The line (counted from 1) on which the current record starts.
    int line() const { return m_line; }

    bool hasError() const { return !m_error.isEmpty(); }
    // "line N: a quoted field is not closed"
    QString error() const { return m_error; }

private:
    QByteArrayView m_text;
    qsizetype m_pos = 0;
    int m_nextLine = 1;
    int m_line = 0;
    QByteArray m_buffer;
    std::vector<qsizetype> m_ends;
    QString m_error;
};

} // namespace carnea::csv
