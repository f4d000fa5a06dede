// One file of a GTFS feed read as a table: the header line names the
// columns, each later record is a row. Used only by the GTFS reader.
#pragma once

#include "core/io/csvreader.h"
#include "gtfs/gtfs.h"

#include <QByteArrayView>
#include <QString>

#include <initializer_list>
#include <vector>

namespace carnea::gtfs {

class Table
{
public:
    // data must outlive the table.
    Table(const QString &fileName, QByteArrayView data);

    // Reads the header. False (with an error naming the file and the column)
    // when the file is not UTF-8, has no header or lacks a column of required.
    bool open(std::initializer_list<const char *> required, Problems &problems);

    // The index of a column, -1 when the file has none.
    int column(const char *name) const;

    // The next row; false at the end. A CSV error is added to problems.
    bool next(Problems &problems);

    // A field of the row without surrounding spaces (empty for column -1 or
    // a short row).
    QByteArrayView at(int column) const { return column < 0 ? QByteArrayView() : m_reader.field(column).trimmed(); }
    QString text(int column) const { return QString::fromUtf8(at(column)); }
    int line() const { return m_reader.line(); }
    // "stop_times.txt line 12"
    QString where() const;
    const QString &fileName() const { return m_fileName; }

private:
    QString m_fileName;
    QByteArrayView m_data;
    csv::Reader m_reader;
    std::vector<QByteArray> m_columns;
};

// The file of the feed, or an error in problems when it is missing (when
// required) or unreadable. present is false when the file is missing.
FeedFile readFile(FeedSource &source, const QString &name, bool required, Problems &problems);

} // namespace carnea::gtfs
