// SPDX-License-Identifier: GPL-3.0-or-later
// One file of a GTFS feed read as a table: the header line names the
// columns, each later record is a row. The file is read as a stream of
// records, so memory holds one piece of it at a time, whatever the file's
// size; a field is a view of the bytes read, not a copy. Used only by the
// GTFS reader.
#pragma once

#include "core/io/csvreader.h"
#include "gtfs/gtfs.h"

#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <optional>
#include <vector>

namespace carnea::gtfs {

class Table
{
public:
    // Opens the file fileName of source (nothing is read yet).
    Table(FeedSource &source, const QString &fileName);
    // Counts what was read against the source's total cap.
    ~Table();
    Table(const Table &) = delete;
    Table &operator=(const Table &) = delete;

    // False when the feed has no such file.
    bool present() const { return m_stream.present; }

    // Reads the header. False (with an error naming the file and the column)
    // when the file is missing, cannot be read, is not UTF-8, has no header
    // or lacks a column of required.
    bool open(std::initializer_list<const char *> required, Problems &problems);

    // The index of a column, -1 when the file has none.
    int column(const char *name) const;

    // The next row; false at the end. A CSV error, a record that is not
    // UTF-8 or holds a NUL, one too long or of too many fields, or a file
    // beyond its cap is added to problems and ends the table; so do more
    // than kMaxErrors errors of the reader as a whole.
    bool next(Problems &problems);

    // A field of the row without surrounding spaces (empty for column -1 or
    // a short row).
    Q_ALWAYS_INLINE QByteArrayView at(int column) const
    {
        if (column < 0 || !m_reader)
            return QByteArrayView();
        const QByteArrayView field = m_reader->field(column);
        // Most fields have no spaces around them.
        const auto space = [](char c) { return c == ' ' || (c >= '\t' && c <= '\r'); };
        return !field.isEmpty() && (space(field.front()) || space(field.back())) ? field.trimmed() : field;
    }
    QString text(int column) const { return QString::fromUtf8(at(column)); }
    int line() const { return m_reader ? m_reader->line() : 0; }
    // "stop_times.txt line 12"
    QString where() const;
    const QString &fileName() const { return m_fileName; }

    // Errors of one reading beyond this many end it.
    static constexpr int kMaxErrors = 20;

private:
    bool fail(Problems &problems);
    // The record is UTF-8 without a NUL; otherwise an error and the end.
    bool checkText(Problems &problems);
    // Looks ahead from the current record over the bytes at hand, up to
    // the last line break among them, and moves m_cleanUntil to the end of
    // what is UTF-8 without a NUL.
    void checkAhead();

    FeedSource &m_source;
    QString m_fileName;
    FeedStream m_stream;
    std::optional<csv::Reader> m_reader;
    std::vector<QByteArray> m_columns;
    qsizetype m_errorsAtOpen = 0;
    // The bytes of the file before this position are known to be UTF-8
    // without a NUL: the records within them need no look of their own.
    qint64 m_cleanUntil = 0;
    bool m_ended = false;
};

} // namespace carnea::gtfs
