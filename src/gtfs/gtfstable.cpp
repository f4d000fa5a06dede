// SPDX-License-Identifier: GPL-3.0-or-later
// The tables of a feed: read as a stream, or in pieces at once.
#include "gtfs/gtfstable.h"

#include "core/io/utf8.h"

#include <QBuffer>
#include <QFile>
#include <QIODevice>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <latch>
#include <limits>
#include <mutex>
#include <system_error>
#include <thread>

#include <sched.h>
#include <sys/stat.h>
#include <unistd.h>


namespace carnea::gtfs {
namespace {

// Pieces are at least this large: a smaller one costs more in its thread
// than it gains.
constexpr qint64 kSmallestPiece = 256 * 1024;
// At most this many threads read the pieces of one table (two tables are
// read at once).
constexpr int kMostPieces = 4;

} // namespace

int processors()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (::sched_getaffinity(0, sizeof set, &set) != 0)
        return 1;
    return std::max(1, CPU_COUNT(&set));
}

namespace {

// The pieces of every table being read (two are read at once), waiting to
// be read: each thread that reads pieces takes the next one waiting, of
// its own table or the other's, until none waits. So a piece never waits
// for the one thread that was to read it while that thread waits for a
// processor (the system may leave a processor idle for a while rather than
// move a waiting thread to it), and a thread whose own table's pieces are
// all taken reads the other's.
class WaitingPieces
{
public:
    void add(std::function<void()> piece)
    {
        const std::lock_guard lock(m_mutex);
        m_pieces.push_back(std::move(piece));
    }
    // Reads the next piece waiting; false when none waits.
    bool readNext()
    {
        std::function<void()> piece;
        {
            const std::lock_guard lock(m_mutex);
            if (m_pieces.empty())
                return false;
            piece = std::move(m_pieces.front());
            m_pieces.pop_front();
        }
        piece();
        return true;
    }

private:
    std::mutex m_mutex;
    std::deque<std::function<void()>> m_pieces;
};

WaitingPieces &waitingPieces()
{
    static WaitingPieces pieces;
    return pieces;
}

} // namespace

Table::Table(FeedSource &source, const QString &fileName, Reading reading)
    : m_source(&source)
    , m_fileName(fileName)
    , m_stream(source.open(fileName))
    , m_pieces(reading == Reading::Pieces)
{
}

Table::Table(const Table &whole, qint64 from, qint64 end, int firstLine)
    : m_fileName(whole.m_fileName)
    , m_size(whole.m_size)
    , m_end(end - from)
    , m_from(from)
    , m_columns(whole.m_columns)
{
    m_stream.present = true;
    m_stream.cap = whole.m_stream.cap;
    m_stream.tooLarge = whole.m_stream.tooLarge;
    m_stream.device = whole.openAt(from);
    m_reader.emplace(*m_stream.device, m_end, firstLine,
                     csv::Limits{kMaxRecordBytes, kMaxFields, whole.m_stream.cap - from});
}

Table::~Table()
{
    for (std::thread &t : m_threads)
        t.join();
    if (m_reader && m_source)
        m_source->countRead(std::max(m_reader->bytesRead(), m_readInPieces));
}

namespace {

// A file read from a place on, apart from every other reading of it.
class FileAt : public QIODevice
{
public:
    FileAt(int fd, qint64 from)
        : m_fd(fd)
        , m_at(from)
    {
        open(QIODevice::ReadOnly | QIODevice::Unbuffered);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *data, qint64 most) override
    {
        for (;;) {
            const ssize_t got = ::pread(m_fd, data, size_t(most), off_t(m_at));
            if (got >= 0) {
                m_at += got;
                return got;
            }
            if (errno != EINTR) {
                setErrorString(qt_error_string(errno));
                return -1;
            }
        }
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    int m_fd;
    qint64 m_at;
};

} // namespace

void Table::findPieces()
{
    QIODevice *device = m_stream.device.get();
    if (auto *file = qobject_cast<QFile *>(device)) {
        struct stat st
        {
        };
        if (file->handle() >= 0 && ::fstat(file->handle(), &st) == 0 && S_ISREG(st.st_mode)) {
            m_fd = file->handle();
            m_size = st.st_size;
        }
    } else if (auto *buffer = qobject_cast<QBuffer *>(device)) {
        m_bytes = buffer->data();
        m_size = m_bytes.size();
    }
    m_pieces = m_size >= 0 && m_size <= m_stream.cap;
}

std::unique_ptr<QIODevice> Table::openAt(qint64 from) const
{
    if (m_fd >= 0)
        return std::make_unique<FileAt>(m_fd, from);
    auto buffer = std::make_unique<QBuffer>();
    buffer->setData(m_bytes);
    buffer->open(QIODevice::ReadOnly);
    buffer->seek(std::min(from, qint64(m_bytes.size())));
    return buffer;
}

qint64 Table::lineAfter(qint64 from) const
{
    const std::unique_ptr<QIODevice> device = openAt(from);
    char block[4096];
    for (qint64 at = from;;) {
        const qint64 got = device->read(block, sizeof block);
        if (got <= 0)
            return m_size;
        if (const void *lf = std::memchr(block, '\n', size_t(got)))
            return at + (static_cast<const char *>(lf) - block) + 1;
        at += got;
    }
}

bool Table::fail(Problems &problems)
{
    m_ended = true;
    m_endedOnError = m_reader->tooLarge() || m_reader->hasError();
    if (m_reader->tooLarge())
        problems.errors.append(QStringLiteral("%1: %2").arg(m_fileName, m_stream.tooLarge));
    else if (m_reader->hasError())
        problems.errors.append(QStringLiteral("%1: %2").arg(m_fileName, m_reader->error()));
    return false;
}

bool Table::open(std::initializer_list<const char *> required, Problems &problems)
{
    if (!m_stream.present) {
        problems.errors.append(QStringLiteral("%1: the feed has no such file").arg(m_fileName));
        return false;
    }
    if (!m_stream.error.isEmpty()) {
        problems.errors.append(QStringLiteral("%1: %2").arg(m_fileName, m_stream.error));
        return false;
    }
    if (m_pieces)
        findPieces();
    else if (!m_stream.device->isSequential())
        m_size = m_stream.device->size(); // a folder's file or a file in memory: for bytesLeft()
    m_reader.emplace(*m_stream.device, csv::Limits{kMaxRecordBytes, kMaxFields, m_stream.cap});
    // The pieces are read by readers of their own: this one may want no
    // more than the header line.
    if (m_pieces)
        m_reader->setSmallFirstRead();
    m_errorsAtOpen = problems.errors.size();
    if (!m_reader->next()) {
        if (m_reader->hasError())
            return fail(problems);
        problems.errors.append(QStringLiteral("%1: the file is empty (no header line)").arg(m_fileName));
        m_ended = true;
        return false;
    }
    if (!checkText(problems))
        return false;
    m_columns.clear();
    for (qsizetype i = 0; i < m_reader->size(); ++i)
        m_columns.push_back(m_reader->field(i).trimmed().toByteArray());
    bool good = true;
    for (const char *name : required) {
        if (column(name) < 0) {
            problems.errors.append(QStringLiteral("%1: no column %2").arg(m_fileName, QString::fromLatin1(name)));
            good = false;
        }
    }
    m_ended = !good;
    return good;
}

int Table::column(const char *name) const
{
    for (size_t i = 0; i < m_columns.size(); ++i)
        if (m_columns[i] == name)
            return static_cast<int>(i);
    return -1;
}

bool Table::next(Problems &problems)
{
    if (m_ended || !m_reader)
        return false;
    if (problems.errors.size() - m_errorsAtOpen >= kMaxErrors) {
        problems.errors.append(QStringLiteral("%1: further errors left out").arg(m_fileName));
        m_ended = true;
        m_endedOnError = true;
        return false;
    }
    if (!m_reader->next())
        return fail(problems);
    return checkText(problems);
}

void Table::checkAhead()
{
    // A line break is never part of a longer UTF-8 sequence, so the bytes up
    // to one can be checked on their own; the checks of the records within
    // them would find the same first fault at the same byte.
    QByteArrayView ahead = m_reader->bytesFromRecord();
    // A piece looks at its own bytes only.
    if (m_end >= 0)
        ahead.truncate(std::min<qint64>(ahead.size(), std::max<qint64>(m_end - m_reader->recordPosition(),
                                                                       m_reader->recordBytes().size())));
    qsizetype end = ahead.size();
    while (end > 0 && ahead[end - 1] != '\n' && ahead[end - 1] != '\r')
        --end;
    const QByteArrayView block = ahead.first(end);
    qsizetype clean = firstInvalidUtf8OrNul(block);
    if (clean < 0)
        clean = block.size();
    m_cleanUntil = m_reader->recordPosition() + clean;
}

bool Table::checkText(Problems &problems)
{
    // The record as it stands in the file, quotes and commas and all.
    const QByteArrayView bytes = m_reader->recordBytes();
    if (m_reader->recordPosition() + bytes.size() > m_cleanUntil) {
        checkAhead();
        if (m_reader->recordPosition() + bytes.size() <= m_cleanUntil)
            return true;
    } else {
        return true;
    }
    if (!isValidUtf8(bytes)) {
        problems.errors.append(where() + QStringLiteral(": not UTF-8 text"));
        m_ended = true;
        m_endedOnError = true;
        return false;
    }
    // No text of a feed holds a NUL; one would end a name in the written
    // files.
    if (bytes.contains('\0')) {
        problems.errors.append(where() + QStringLiteral(": a NUL character in the text"));
        m_ended = true;
        m_endedOnError = true;
        return false;
    }
    return true;
}

qint64 Table::bytesLeft() const
{
    if (!m_reader || m_size < 0)
        return -1;
    const qint64 end = m_end >= 0 ? std::min(m_end, m_size - m_from) : m_size;
    return std::max<qint64>(0, end - m_reader->position());
}

QString Table::where(const QString &fileName, int line)
{
    return QStringLiteral("%1 line %2").arg(fileName).arg(line);
}


void Table::readPieces(Problems &problems, const std::function<void(size_t)> &resize,
                       const std::function<void(size_t)> &clear, const std::function<void(size_t, int)> &addLines,
                       const std::function<void(Table &, Problems &, size_t)> &read)
{
    const qint64 from = m_reader ? m_reader->position() : 0;
    const qint64 size = m_size - from;
    const int count = m_pieces && !m_ended && size > 0
        ? int(std::min<qint64>(std::min(processors(), kMostPieces), std::max<qint64>(1, size / kSmallestPiece)))
        : 1;
    // Each piece begins after a line break; where that break is one within
    // a quoted field, the piece before it ends elsewhere, and the piece is
    // read again from there below.
    std::vector<qint64> starts{from};
    for (int k = 1; k < count; ++k) {
        const qint64 start = lineAfter(from + size * k / count);
        if (start > starts.back() && start < m_size)
            starts.push_back(start);
    }
    if (starts.size() < 2) {
        resize(1);
        read(*this, problems, 0);
        return;
    }
    const size_t pieces = starts.size();
    // The last piece reads on to the end of the file, whatever its size
    // is by then.
    starts.push_back(std::numeric_limits<qint64>::max());
    struct Run
    {
        bool done = false;
        Problems problems;
        bool endedOnError = false;
        qint64 position = 0; // where the piece after it begins
        int nextLine = 0;    // its line, counted from the piece's first line
        qint64 read = 0;     // bytes read
    };
    std::vector<Run> runs(pieces);
    resize(pieces);
    const int firstLine = m_reader->nextLine();
    // The first piece knows its first line; the others count from 1.
    const auto readPiece = [&](size_t k, qint64 at, qint64 end, int line) {
        Run &r = runs[k];
        Table piece(*this, at, end, line);
        read(piece, r.problems, k);
        r.endedOnError = piece.m_endedOnError;
        r.position = at + piece.m_reader->position();
        r.nextLine = piece.m_reader->nextLine();
        r.read = at + piece.m_reader->bytesRead();
        r.done = true;
    };
    // The pieces after the first wait for the threads started here, for
    // this thread once it has read the first, and for the threads of the
    // other table read at once. (A piece is done with this table's memory
    // once it counts itself read; the threads' own ends, which take a
    // while, are waited for when the table is done with.)
    m_piecesRead = std::make_unique<std::latch>(std::ptrdiff_t(pieces - 1));
    std::latch &piecesRead = *m_piecesRead;
    WaitingPieces &waiting = waitingPieces();
    for (size_t k = 1; k < pieces; ++k) {
        waiting.add([&, k] {
            readPiece(k, starts[k], starts[k + 1], 1);
            piecesRead.count_down();
        });
    }
    for (size_t k = 1; k < pieces; ++k) {
        try {
            m_threads.emplace_back([&waiting] {
                while (waiting.readNext()) {
                }
            });
        } catch (const std::system_error &) {
            break; // no more threads: the pieces are read by those there are
        }
    }
    readPiece(0, starts[0], starts[1], firstLine);
    while (!piecesRead.try_wait() && waiting.readNext()) {
    }
    piecesRead.wait();

    // The pieces in order, as one reading: each from where the one before
    // ended, the errors up to the first that ends the reading or up to
    // kMaxErrors.
    qint64 position = from;
    int line = firstLine;
    size_t taken = 0;
    bool ended = false;
    for (size_t k = 0; k < pieces && !ended; ++k) {
        Run &r = runs[k];
        const bool counted = k == 0 || r.problems.errors.isEmpty();
        if (!r.done || starts[k] != position || !counted) {
            // Read again where it really begins, or for its errors' lines.
            clear(k);
            r = Run{};
            readPiece(k, position, std::max(position, starts[k + 1]), line);
        } else if (k > 0) {
            addLines(k, line - 1);
            r.nextLine += line - 1;
        }
        m_readInPieces = std::max(m_readInPieces, r.read);
        for (qsizetype i = 0; i < r.problems.errors.size() && !ended; ++i) {
            problems.errors.append(r.problems.errors[i]);
            if (i + 1 == r.problems.errors.size() && r.endedOnError) {
                ended = true;
            } else if (problems.errors.size() - m_errorsAtOpen >= kMaxErrors) {
                problems.errors.append(QStringLiteral("%1: further errors left out").arg(m_fileName));
                ended = true;
            }
        }
        taken = k + 1;
        position = r.position;
        line = r.nextLine;
    }
    resize(taken);
    m_ended = true;
}

} // namespace carnea::gtfs
