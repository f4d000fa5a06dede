/*
 * Reads and writes a little-endian layout: a signed 16-bit count, then for each record a 16-bit
 * name length, the name's bytes, a 16-bit number and kFareColumns 16-bit fares. read() checks the
 * bytes left before it takes each part, so a file that ends early still yields the whole records
 * before the break, with the place of the cut. parse() takes the same path over bytes in memory,
 * and serialize() writes the layout back.
 */
#include "core/hy3format.h"

#include <QBuffer>
#include <QtEndian>

#include <new>

namespace carnea::hy3 {
namespace {

// Reads from a random-access device, knowing its size, so that a length that
// points past the end is found without reading (or allocating) anything.
class Reader
{
public:
    explicit Reader(QIODevice &in)
        : m_in(in)
        , m_size(in.size())
    {
    }

    qint64 left() const { return qMax<qint64>(0, m_size - m_in.pos()); }
    bool has(qint64 n) const { return left() >= n; }
    bool failed() const { return m_failed; }

    quint16 u16()
    {
        uchar b[2] = {0, 0};
        if (m_in.read(reinterpret_cast<char *>(b), 2) != 2)
            m_failed = true;
        return qFromLittleEndian<quint16>(b);
    }
    qint16 i16() { return static_cast<qint16>(u16()); }
    QByteArray bytes(qsizetype n)
    {
        QByteArray b(n, Qt::Uninitialized);
        if (m_in.read(b.data(), n) != n)
            m_failed = true;
        return b;
    }
    void skip(qint64 n)
    {
        if (!m_in.seek(m_in.pos() + n))
            m_failed = true;
    }

private:
    QIODevice &m_in;
    qint64 m_size;
    // Stays set once a read or seek comes up short; read() looks at it after each record.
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
            // An empty device is no cut; a single byte is a cut count.
            r.cutAt = data.left() == 0 ? CutAt::None : CutAt::Count;
            return r;
        }
        r.count = data.i16();
        // A negative count reads as no records, so what follows it is all trailing bytes; r.count
        // keeps the raw value.
        const int n = r.count > 0 ? r.count : 0;
        const int kept = maxRecords >= 0 && maxRecords < n ? maxRecords : n;
        // Bounded by the bytes left, so that a huge count in a tiny file reserves little.
        r.records.reserve(static_cast<size_t>(qMin<qint64>(kept, data.left() / kRecordFixedBytes + 1)));
        for (int e = 1; e <= n; ++e) {
            auto cut = [&](CutAt where) {
                r.cutAt = where;
                r.cutRecord = e;
                return r;
            };
            if (!data.has(2))
                return cut(CutAt::NameLength);
            const quint16 len = data.u16();
            if (!data.has(len))
                return cut(CutAt::Name);
            // The name is still unread, so each check counts from its first byte: a length of 10
            // needs 10 bytes, then 12, then 12 + 2 * kFareColumns.
            if (!data.has(len + 2))
                return cut(CutAt::SeiriNum);
            if (!data.has(len + 2 + 2 * kFareColumns))
                return cut(CutAt::Fares);
            // Records past maxRecords are measured but not stored, so cuts and trailing bytes are
            // still found.
            if (e > kept) {
                data.skip(len + 2 + 2 * kFareColumns);
                ++r.measuredRecords;
            } else {
                Record rec;
                rec.name = data.bytes(len);
                rec.seiriNum = data.i16();
                const QByteArray fares = data.bytes(2 * kFareColumns);
                for (int c = 0; c < kFareColumns; ++c)
                    rec.fares[static_cast<size_t>(c)] = qFromLittleEndian<qint16>(fares.constData() + 2 * c);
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
    // Written as given, even where it differs from records.size().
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
