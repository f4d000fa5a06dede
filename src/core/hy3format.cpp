#include "core/hy3format.h"

#include <QtEndian>

namespace carnea::hy3 {
namespace {

class Reader
{
public:
    explicit Reader(const QByteArray &data)
        : m_p(reinterpret_cast<const uchar *>(data.constData()))
        , m_left(data.size())
    {
    }

    bool has(qsizetype n) const { return m_left >= n; }
    qsizetype left() const { return m_left; }

    quint16 u16()
    {
        quint16 v = qFromLittleEndian<quint16>(m_p);
        skip(2);
        return v;
    }
    qint16 i16() { return static_cast<qint16>(u16()); }
    QByteArray bytes(qsizetype n)
    {
        QByteArray b(reinterpret_cast<const char *>(m_p), n);
        skip(n);
        return b;
    }

private:
    void skip(qsizetype n)
    {
        m_p += n;
        m_left -= n;
    }

    const uchar *m_p;
    qsizetype m_left;
};

void put16(QByteArray &out, quint16 v)
{
    char b[2];
    qToLittleEndian<quint16>(v, b);
    out.append(b, 2);
}

} // namespace

ParseResult parse(const QByteArray &data, int maxRecords)
{
    ParseResult r;
    Reader in(data);
    if (!in.has(2)) {
        r.cutAt = data.isEmpty() ? CutAt::None : CutAt::Count;
        r.trailingBytes = 0;
        return r;
    }
    r.count = in.i16();
    int wanted = r.count > 0 ? r.count : 0;
    if (maxRecords >= 0 && maxRecords < wanted)
        wanted = maxRecords;
    r.records.reserve(static_cast<size_t>(qMin<qsizetype>(wanted, in.left() / kRecordFixedBytes + 1)));
    for (int e = 1; e <= wanted; ++e) {
        auto cut = [&](CutAt where) {
            r.cutAt = where;
            r.cutRecord = e;
            return r;
        };
        if (!in.has(2))
            return cut(CutAt::NameLength);
        const quint16 len = in.u16();
        if (!in.has(len))
            return cut(CutAt::Name);
        Record rec;
        rec.name = in.bytes(len);
        if (!in.has(2))
            return cut(CutAt::SeiriNum);
        rec.seiriNum = in.i16();
        if (!in.has(2 * kFareColumns))
            return cut(CutAt::Fares);
        for (qint16 &f : rec.fares)
            f = in.i16();
        r.records.push_back(std::move(rec));
    }
    r.trailingBytes = in.left();
    return r;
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
