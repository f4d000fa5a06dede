#include "core/fare/hy3format.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>
#include <new>

namespace carnea::hy3 {
namespace {

// Reads from a random-access device, knowing its size, so that a length that
// points past the end is found without reading (or allocating) anything.
// The records that are kept are read a chunk at a time (one system call for
// a whole ordinary route even on an unbuffered file); records that are only
// measured read their two-byte name length alone and skip the rest.
class Reader
{
public:
    explicit Reader(QIODevice &in)
        : m_in(in)
        , m_size(in.size())
        , m_pos(in.pos())
    {
    }

    qint64 left() const { return qMax<qint64>(0, m_size - m_pos); }
    bool has(qint64 n) const { return left() >= n; }
    bool failed() const { return m_failed; }

    quint16 u16(bool buffered = true)
    {
        uchar b[2] = {0, 0};
        read(reinterpret_cast<char *>(b), 2, buffered);
        return qFromLittleEndian<quint16>(b);
    }
    qint16 i16() { return static_cast<qint16>(u16()); }
    QByteArray bytes(qsizetype n)
    {
        QByteArray b(n, Qt::Uninitialized);
        read(b.data(), n, true);
        return b;
    }
    void into(char *out, qint64 n) { read(out, n, true); }
    // Callers check has() first, so a skip never passes the end.
    void skip(qint64 n) { m_pos += n; }

private:
    static constexpr qint64 kChunk = 64 * 1024;

    void read(char *out, qint64 n, bool buffered)
    {
        while (n > 0 && !m_failed) {
            const qint64 offset = m_pos - m_bufferStart;
            if (offset >= 0 && offset < m_buffer.size()) {
                const qint64 take = qMin<qint64>(n, m_buffer.size() - offset);
                std::memcpy(out, m_buffer.constData() + offset, static_cast<size_t>(take));
                out += take;
                n -= take;
                m_pos += take;
                continue;
            }
            if (m_in.pos() != m_pos && !m_in.seek(m_pos)) {
                m_failed = true;
                return;
            }
            if (!buffered || n >= kChunk) {
                if (m_in.read(out, n) != n)
                    m_failed = true;
                m_pos += n;
                return;
            }
            m_buffer.resize(static_cast<qsizetype>(qMin<qint64>(kChunk, left())));
            m_bufferStart = m_pos;
            if (m_buffer.isEmpty() || m_in.read(m_buffer.data(), m_buffer.size()) != m_buffer.size()) {
                m_buffer.clear();
                m_failed = true;
                return;
            }
        }
    }

    QIODevice &m_in;
    qint64 m_size;
    qint64 m_pos;
    QByteArray m_buffer;
    qint64 m_bufferStart = 0;
    bool m_failed = false;
};

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

} // namespace

ParseResult read(QIODevice &in, int maxRecords)
{
    ParseResult r;
    Reader data(in);
    r.fileBytes = data.left();
    try {
        if (!data.has(2)) {
            r.cutAt = data.left() == 0 ? CutAt::None : CutAt::Count;
            return r;
        }
        r.count = data.i16();
        const int n = r.count > 0 ? r.count : 0;
        const int kept = maxRecords >= 0 && maxRecords < n ? maxRecords : n;
        r.records.reserve(static_cast<size_t>(qMin<qint64>(kept, data.left() / kRecordFixedBytes + 1)));
        for (int e = 1; e <= n; ++e) {
            auto cut = [&](CutAt where) {
                r.cutAt = where;
                r.cutRecord = e;
                return r;
            };
            if (!data.has(2))
                return cut(CutAt::NameLength);
            const quint16 len = data.u16(e <= kept);
            if (!data.has(len))
                return cut(CutAt::Name);
            if (!data.has(len + 2))
                return cut(CutAt::SeiriNum);
            if (!data.has(len + 2 + 2 * kFareColumns))
                return cut(CutAt::Fares);
            if (e > kept) {
                data.skip(len + 2 + 2 * kFareColumns);
                ++r.measuredRecords;
            } else {
                Record rec;
                rec.name = data.bytes(len);
                rec.seiriNum = data.i16();
                char fares[2 * kFareColumns];
                data.into(fares, sizeof fares);
                for (int c = 0; c < kFareColumns; ++c)
                    rec.fares[static_cast<size_t>(c)] = qFromLittleEndian<qint16>(fares + 2 * c);
                r.records.push_back(std::move(rec));
            }
            if (data.failed())
                break;
        }
        r.trailingBytes = data.left();
    } catch (const std::bad_alloc &) {
        r.records = {};
        r.error = FileReadError::TooLarge;
        return r;
    }
    if (data.failed()) {
        r.records = {};
        r.error = FileReadError::ReadFailed;
    }
    return r;
}

ParseResult parse(const QByteArray &data, int maxRecords)
{
    QByteArray bytes = data; // shared, not copied
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    return read(buffer, maxRecords);
}

QByteArray serialize(qint16 count, const std::vector<Record> &records)
{
    QByteArray out;
    qsizetype size = 2;
    for (const Record &rec : records)
        size += kRecordFixedBytes + rec.name.size();
    out.reserve(size);
    put16(out, static_cast<quint16>(count));
    for (const Record &rec : records) {
        put16(out, static_cast<quint16>(rec.name.size()));
        out.append(rec.name);
        put16(out, static_cast<quint16>(rec.seiriNum));
        for (qint16 f : rec.fares)
            put16(out, static_cast<quint16>(f));
    }
    return out;
}

} // namespace carnea::hy3
