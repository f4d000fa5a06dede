// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fare/hy3format.h"

#include <QBuffer>
#include <QtEndian>

#include <cstring>
#include <new>

namespace carnea::hy3 {
namespace {

// Reads from a random-access device, knowing its size, so that a length that
// points past the end is found without reading (or allocating) anything.
// The bytes of the records that are kept are read into one buffer from the
// start of the data, a whole ordinary route in the first read; records that
// are only measured read their two-byte name length alone and skip the rest.
class Reader
{
public:
    explicit Reader(QIODevice &in)
        : m_in(in)
        , m_size(in.size())
        , m_start(in.pos())
        , m_pos(m_start)
    {
    }

    qint64 left() const { return qMax<qint64>(0, m_size - m_pos); }
    bool has(qint64 n) const { return left() >= n; }
    bool failed() const { return m_failed; }
    // Where the next byte lies in data().
    qsizetype offset() const { return qsizetype(m_pos - m_start); }
    void moveTo(qsizetype offset) { m_pos = m_start + offset; }

    // The bytes from the start of the data to its end.
    qint64 total() const { return qMax<qint64>(0, m_size - m_start); }
    // The first held() of them, read so far.
    const char *bytes() const { return m_data.constData(); }
    qsizetype held() const { return m_data.size(); }
    // Makes bytes() hold the first `end` bytes; false when reading failed.
    // Callers check total() first.
    bool holdUpTo(qint64 end) { return end <= m_data.size() || fill(end); }

    // The next n bytes, kept in data(); null when reading failed. Callers
    // check has() first.
    const char *keep(qint64 n)
    {
        const qint64 end = m_pos - m_start + n;
        if (end > m_data.size()) [[unlikely]] {
            if (!fill(end))
                return nullptr;
        }
        const char *p = m_data.constData() + (m_pos - m_start);
        m_pos += n;
        return p;
    }

    // A little-endian 16-bit value of a record that is only measured: read
    // alone unless it is already in data().
    quint16 measure16()
    {
        uchar b[2] = {0, 0};
        if (m_pos - m_start + 2 <= m_data.size()) {
            std::memcpy(b, m_data.constData() + (m_pos - m_start), 2);
        } else if ((m_in.pos() != m_pos && !m_in.seek(m_pos)) || m_in.read(reinterpret_cast<char *>(b), 2) != 2) {
            m_failed = true;
        }
        m_pos += 2;
        return qFromLittleEndian<quint16>(b);
    }

    // Callers check has() first, so a skip never passes the end.
    void skip(qint64 n) { m_pos += n; }

    // The bytes kept, up to the end of the last kept record.
    QByteArray takeData(qsizetype keptEnd)
    {
        m_data.truncate(keptEnd);
        return std::move(m_data);
    }

private:
    static constexpr qint64 kFirstRead = 256 * 1024;

    // Makes data() hold the first `end` bytes, reading what is missing in
    // one call: at least the first read's size, or double what is held.
    // Out of line: an ordinary route is read in the first call, and the
    // record loop around keep() stays small.
    [[gnu::noinline]] bool fill(qint64 end)
    {
        const qint64 have = m_data.size();
        const qint64 wanted = qMin(m_size - m_start, qMax(end, qMax(kFirstRead, 2 * have)));
        const qint64 at = m_start + have;
        m_data.resize(qsizetype(wanted));
        if ((m_in.pos() != at && !m_in.seek(at)) || m_in.read(m_data.data() + have, wanted - have) != wanted - have) {
            m_failed = true;
            return false;
        }
        return true;
    }

    QIODevice &m_in;
    qint64 m_size;
    qint64 m_start;
    qint64 m_pos;
    QByteArray m_data;
    bool m_failed = false;
};

// The record whose name length lies at p.
RecordView viewAt(const char *p)
{
    const quint16 len = qFromLittleEndian<quint16>(p);
    RecordView v;
    v.name = QByteArrayView(p + 2, len);
    v.seiriNum = qFromLittleEndian<qint16>(p + 2 + len);
    v.fares = p + 2 + len + 2;
    return v;
}

// Points views, the first records of a file, into its bytes held at base.
void placeViews(const char *base, std::vector<RecordView> &views)
{
    qsizetype at = 2;
    for (RecordView &v : views) {
        v = viewAt(base + at);
        at += kRecordFixedBytes + v.name.size();
    }
}

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

} // namespace

void RecordView::faresInto(std::array<qint16, kFareColumns> &out) const
{
#if Q_BYTE_ORDER == Q_LITTLE_ENDIAN
    // In 16-byte moves, all written out: a block copy of 300 bytes at an
    // odd place starts slowly. The source is taken once, as the stores
    // could otherwise change it.
    constexpr size_t kBytes = sizeof(qint16) * kFareColumns;
    auto *to = reinterpret_cast<char *>(out.data());
    const char *const from = fares;
#pragma GCC unroll 32
    for (size_t i = 0; i + 16 <= kBytes; i += 16)
        std::memcpy(to + i, from + i, 16);
    std::memcpy(to + kBytes - 16, from + kBytes - 16, 16);
#else
    qFromLittleEndian<qint16>(fares, kFareColumns, out.data());
#endif
}

Record RecordView::toRecord() const
{
    Record r;
    r.name = name.toByteArray();
    r.seiriNum = seiriNum;
    faresInto(r.fares);
    return r;
}

ScanResult scan(QIODevice &in, int maxRecords)
{
    ScanResult r;
    Reader data(in);
    r.fileBytes = data.left();
    qsizetype keptEnd = 0;
    try {
        if (!data.has(2)) {
            r.cutAt = data.left() == 0 ? CutAt::None : CutAt::Count;
            return r;
        }
        const char *countBytes = data.keep(2);
        if (!countBytes) {
            r.error = FileReadError::ReadFailed;
            return r;
        }
        r.count = qFromLittleEndian<qint16>(countBytes);
        keptEnd = 2;
        const int n = r.count > 0 ? r.count : 0;
        const int kept = maxRecords >= 0 && maxRecords < n ? maxRecords : n;
        r.records.reserve(static_cast<size_t>(qMin<qint64>(kept, data.left() / kRecordFixedBytes + 1)));
        int e = 1;
        auto cut = [&](CutAt where) {
            r.cutAt = where;
            r.cutRecord = e;
        };
        // The records kept, read where they lie: an ordinary route's first
        // read holds them all. The place and the bytes held stay at hand
        // here, and change only when more is read; the views made so far
        // then follow the bytes.
        const qint64 total = data.total();
        const char *bytes = data.bytes();
        qsizetype held = data.held();
        qsizetype at = data.offset();
        auto hold = [&](qsizetype end) {
            if (end <= held)
                return true;
            if (!data.holdUpTo(end))
                return false;
            bytes = data.bytes();
            placeViews(bytes, r.records);
            held = data.held();
            return true;
        };
        for (; e <= kept; ++e) {
            if (total - at < 2) {
                cut(CutAt::NameLength);
                break;
            }
            if (!hold(at + 2))
                break;
            const quint16 len = qFromLittleEndian<quint16>(bytes + at);
            const qint64 rest = total - at - 2;
            if (rest < len) {
                cut(CutAt::Name);
                break;
            }
            if (rest < len + 2) {
                cut(CutAt::SeiriNum);
                break;
            }
            if (rest < len + 2 + 2 * kFareColumns) {
                cut(CutAt::Fares);
                break;
            }
            const qsizetype end = at + 2 + len + 2 + 2 * kFareColumns;
            if (!hold(end))
                break;
            r.records.push_back(viewAt(bytes + at));
            at = end;
        }
        keptEnd = at;
        data.moveTo(at);
        // The records after those, only measured.
        for (; e > kept && e <= n; ++e) {
            if (!data.has(2)) {
                cut(CutAt::NameLength);
                break;
            }
            const quint16 len = data.measure16();
            if (!data.has(len)) {
                cut(CutAt::Name);
                break;
            }
            if (!data.has(len + 2)) {
                cut(CutAt::SeiriNum);
                break;
            }
            if (!data.has(len + 2 + 2 * kFareColumns)) {
                cut(CutAt::Fares);
                break;
            }
            data.skip(len + 2 + 2 * kFareColumns);
            ++r.measuredRecords;
            if (data.failed())
                break;
        }
        if (r.complete())
            r.trailingBytes = data.left();
        r.data = data.takeData(keptEnd);
        if (r.data.constData() != bytes)
            placeViews(r.data.constData(), r.records);
    } catch (const std::bad_alloc &) {
        r.records = {};
        r.error = FileReadError::TooLarge;
        return r;
    }
    if (data.failed()) {
        r.records = {};
        r.data = {};
        r.error = FileReadError::ReadFailed;
    }
    return r;
}

ParseResult read(QIODevice &in, int maxRecords)
{
    ScanResult scanned = scan(in, maxRecords);
    ParseResult r;
    static_cast<FileShape &>(r) = scanned;
    try {
        r.records.reserve(scanned.records.size());
        for (const RecordView &v : scanned.records)
            r.records.push_back(v.toRecord());
    } catch (const std::bad_alloc &) {
        r.records = {};
        r.error = FileReadError::TooLarge;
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
