// SPDX-License-Identifier: GPL-3.0-or-later
// One file of a GTFS feed read as a table: the header line names the
// columns, each later record is a row. The file is read as a stream of
// records, so memory holds one piece of it at a time, whatever the file's
// size; a field is a view of the bytes read, not a copy. Used only by the
// GTFS reader.
//
// The largest files (stop_times.txt, fare_rules.txt) may instead be read
// in pieces at once, each on a thread of its own, from the file of a folder
// or the bytes of a feed in memory (readInPieces()): what the rows give and
// every message, with its line, are those of reading them one after the
// other.
#pragma once

#include "core/io/csvreader.h"
#include "gtfs/gtfs.h"

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <initializer_list>
#include <latch>
#include <memory>
#include <optional>
#include <thread>
#include <vector>

namespace carnea::gtfs {

// The processors this process may run on.
int processors();

class Table
{
public:
    enum class Reading {
        Stream, // from the start to the end
        Pieces, // for readInPieces(): from several places at once, where the source allows
    };
    // Opens the file fileName of source (nothing is read yet).
    Table(FeedSource &source, const QString &fileName, Reading reading = Reading::Stream);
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
    // Where the next record begins, from the first byte of the table (of a
    // piece, of the piece).
    qint64 position() const { return m_reader ? m_reader->position() : 0; }
    // The bytes from there to the end of what the table reads (of a piece,
    // to where the piece after it begins), where the source tells its
    // size; -1 where it does not. (To make room for the rows ahead.)
    qint64 bytesLeft() const;
    // "stop_times.txt line 12"
    QString where() const { return where(m_fileName, line()); }
    static QString where(const QString &fileName, int line);
    const QString &fileName() const { return m_fileName; }

    // Errors of one reading beyond this many end it.
    static constexpr int kMaxErrors = 20;
    // The rows of an opened table given to read(table, problems, out),
    // which calls next() itself until it is false: in pieces of the file,
    // each piece read on a thread of its own into an Out of its own and its
    // own problems; the Outs come back in file order, up to the piece where
    // the reading ended, and the pieces' errors in problems, up to the first
    // that ended the reading or kMaxErrors, as reading the rows one after
    // the other gives them. (read adds errors only: what it warns about goes
    // into its Out; past an error that ends the reading, what the last Out
    // holds is not to be used.) One Out, read from this table into problems,
    // when the file is read as a stream, is small or no thread can be had.
    // Out::addLines(n) adds n to every line the Out holds: a piece after
    // the first is read from line 1 on, then moved to where it lies, or
    // read again from its own line where it holds an error.
    // (A piece is read from where it begins to where the record that starts
    // before its end ends; a piece that does not begin where the one before
    // ended, after a line break in a quoted field, is read again from
    // there.)
    template<class Out>
    std::vector<Out> readInPieces(Problems &problems, const std::function<void(Table &, Problems &, Out &)> &read)
    {
        std::vector<Out> outs;
        readPieces(
            problems, [&](size_t count) { outs.resize(count); }, [&](size_t i) { outs[i] = Out{}; },
            [&](size_t i, int lines) { outs[i].addLines(lines); },
            [&](Table &t, Problems &p, size_t i) { read(t, p, outs[i]); });
        return outs;
    }

private:
    // A piece of whole's rows: the records that start from byte from up to
    // byte end of the file, from line firstLine; nothing is counted.
    Table(const Table &whole, qint64 from, qint64 end, int firstLine);
    // The file from byte from on, read apart from every other reading of it
    // (the pieces' own); null when the source cannot.
    std::unique_ptr<QIODevice> openAt(qint64 from) const;
    // Where the first line break at or after from ends; the file's size
    // when none does.
    qint64 lineAfter(qint64 from) const;
    // readInPieces() without the type: resize(n) keeps n Outs, clear(i)
    // empties Out i, addLines(i, n) adds n to its lines, read(table,
    // problems, i) reads a piece into Out i.
    void readPieces(Problems &problems, const std::function<void(size_t)> &resize,
                    const std::function<void(size_t)> &clear, const std::function<void(size_t, int)> &addLines,
                    const std::function<void(Table &, Problems &, size_t)> &read);
    // Where the pieces are read from, when the source allows.
    void findPieces();
    bool fail(Problems &problems);
    // The record is UTF-8 without a NUL; otherwise an error and the end.
    bool checkText(Problems &problems);
    // Looks ahead from the current record over the bytes at hand, up to
    // the last line break among them, and moves m_cleanUntil to the end of
    // what is UTF-8 without a NUL.
    void checkAhead();

    FeedSource *m_source = nullptr; // none for a piece
    QString m_fileName;
    FeedStream m_stream;
    bool m_pieces = false; // readInPieces() reads pieces
    int m_fd = -1;         // the file of a folder, read at any place
    QByteArray m_bytes;    // the file of a feed in memory
    qint64 m_size = -1;    // of either
    qint64 m_end = -1;     // of a piece: where the next piece begins, from the piece's first byte
    qint64 m_from = 0;     // of a piece: where it begins in the file
    qint64 m_readInPieces = 0; // bytes the pieces read
    std::optional<csv::Reader> m_reader;
    std::vector<QByteArray> m_columns;
    qsizetype m_errorsAtOpen = 0;
    // The bytes of the file before this position are known to be UTF-8
    // without a NUL: the records within them need no look of their own.
    qint64 m_cleanUntil = 0;
    bool m_ended = false;
    bool m_endedOnError = false; // the table ended with an error of its own
    // The threads that read pieces, and what they tell when they are done
    // (kept as long as they are).
    std::unique_ptr<std::latch> m_piecesRead;
    std::vector<std::thread> m_threads;
};

} // namespace carnea::gtfs
