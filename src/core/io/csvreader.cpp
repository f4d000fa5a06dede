// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/csvreader.h"

#include "core/io/csvblocks.h"

#include <QIODevice>
#include <QStringList>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace carnea::csv {
namespace {

// What a device is read in (see also setSmallFirstRead()).
constexpr qint64 kPiece = 256 * 1024;
constexpr qint64 kFirstPiece = 16 * 1024;

// The first position from i on, before n, that holds one of the bytes a, b
// and c; n when none does. Sixteen bytes at a time where the processor can.
Q_ALWAYS_INLINE qsizetype findAny(const char *p, qsizetype i, qsizetype n, char a, char b, char c)
{
#if defined(__SSE2__)
    const __m128i va = _mm_set1_epi8(a);
    const __m128i vb = _mm_set1_epi8(b);
    const __m128i vc = _mm_set1_epi8(c);
    for (; i + 16 <= n; i += 16) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
        const __m128i hit =
            _mm_or_si128(_mm_or_si128(_mm_cmpeq_epi8(x, va), _mm_cmpeq_epi8(x, vb)), _mm_cmpeq_epi8(x, vc));
        if (const int mask = _mm_movemask_epi8(hit))
            return i + __builtin_ctz(unsigned(mask));
    }
#endif
    while (i < n && p[i] != a && p[i] != b && p[i] != c)
        ++i;
    return i;
}

QString sizeText(qint64 bytes)
{
    if (bytes >= (1 << 20) && bytes % (1 << 20) == 0)
        return QStringLiteral("%1 MiB").arg(bytes >> 20);
    if (bytes >= 1024 && bytes % 1024 == 0)
        return QStringLiteral("%1 KiB").arg(bytes >> 10);
    return QStringLiteral("%1 bytes").arg(bytes);
}

} // namespace

Reader::Reader(QByteArrayView text, Limits limits)
    : m_text(text)
    , m_limits(limits)
{
    if (m_text.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
    m_first = false;
}

Reader::Reader(QIODevice &device, qint64 end, int firstLine, Limits limits)
    : Reader(device, limits)
{
    m_first = false;
    m_end = end;
    m_nextLine = firstLine;
}

Reader::Reader(QIODevice &device, Limits limits)
    : m_limits(limits)
    , m_device(&device)
    , m_atEnd(false)
{
}

QStringList Reader::texts() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(text(i));
    return out;
}

void Reader::put(const char *bytes, qsizetype count)
{
    if (m_used + count > m_buffer.size())
        m_buffer.resize(std::max(m_used + count, 2 * m_buffer.size() + 256));
    std::memcpy(m_buffer.data() + m_used, bytes, size_t(count));
    m_used += count;
}

void Reader::fail(const QString &text)
{
    m_error = text;
    m_buffer.clear();
    m_used = 0;
    m_count = 0;
    m_pos = m_text.size();
    m_atEnd = true;
}

bool Reader::refill()
{
    m_block = Block{};
    // What was taken goes; the record being read moves to the front, and
    // the next piece is read into the same memory after it (the memory of
    // every piece read afresh would cost the file's size in new pages).
    const qsizetype kept = m_window.size() - m_pos;
    if (m_pos > 0)
        std::memmove(m_window.data(), m_window.constData() + m_pos, size_t(kept));
    m_pos = 0;
    qint64 piece = kPiece;
    if (m_smallFirstRead && m_read < kPiece)
        piece = m_read == 0 ? kFirstPiece : kPiece - m_read;
    // Shrunk first, so that memory grown anew copies only the kept bytes.
    m_window.resize(kept);
    m_window.resize(kept + piece);
    const qint64 got = m_device->read(m_window.data() + kept, piece);
    if (got < 0) {
        m_window.resize(kept);
        m_text = m_window;
        fail(QStringLiteral("cannot be read: %1").arg(m_device->errorString()));
        return false;
    }
    m_window.resize(kept + qsizetype(got));
    m_read += got;
    if (got == 0)
        m_atEnd = true;
    if (m_read > m_limits.maxBytes) {
        m_text = m_window;
        m_tooLarge = true;
        fail(QStringLiteral("larger than %1").arg(sizeText(m_limits.maxBytes)));
        return false;
    }
    if (m_first && (m_window.size() >= 3 || m_atEnd)) {
        m_first = false;
        if (m_window.startsWith("\xEF\xBB\xBF"))
            m_pos = 3;
    }
    m_text = m_window;
    return true;
}

bool Reader::recordTooLong(qsizetype at)
{
    if (at - m_start <= m_limits.maxRecordBytes) [[likely]]
        return false;
    fail(QStringLiteral("line %1: a record longer than %2").arg(m_line).arg(sizeText(m_limits.maxRecordBytes)));
    return true;
}

Reader::Step Reader::parseRecord()
{
    const char *p = m_text.data();
    const qsizetype n = m_text.size();
    // A device still to be read: an end of the bytes at hand is no end of
    // the record (and the byte order mark may still be coming).
    const bool more = m_device && !m_atEnd;
    if (m_pos >= n || (m_first && more))
        return more ? Step::NeedMore : Step::End;
    m_used = 0; // keeps the buffer's memory for the next record
    m_count = 0;
    m_line = m_nextLine;
    m_start = m_pos;
    const qsizetype longest = m_limits.maxRecordBytes;
    // Checked inline: recordTooLong() only makes the error.
    const auto tooLong = [&](qsizetype at) { return at - m_start > longest && recordTooLong(at); };
    if (m_scan != Scan::Fields) {
        if (scanRecord(p, n, more))
            return Step::Record;
        m_count = 0;
    }
    bool content = false; // a quote or a comma makes a record of a line
    qsizetype i = m_pos;
    for (;;) {
        // The field that starts at i: most are the bytes up to the next
        // comma or line break, or the bytes between two quotes, and are
        // left where they are.
        if (i < n && p[i] == '"') {
            content = true;
            qsizetype j = i + 1;
            int lines = 0;
            for (;;) {
                j = findAny(p, j, n, '"', '\r', '\n');
                if (j >= n || p[j] == '"')
                    break;
                if (p[j] == '\n' || (j + 1 < n && p[j + 1] != '\n'))
                    ++lines;
                ++j;
            }
            if (j >= n || (j + 1 >= n && more)) {
                // The closing quote, or what follows it, is still to come.
                // (A quote never closed and longer than a record may be
                // is refused as that, in a text as from a device.)
                if (tooLong(j))
                    return Step::Failed;
                if (more)
                    return Step::NeedMore;
                fail(QStringLiteral("line %1: a quoted field is not closed").arg(m_line));
                return Step::Failed;
            }
            const qsizetype after = j + 1;
            if (after >= n || p[after] == ',' || p[after] == '\r' || p[after] == '\n') {
                addField(Span{i + 1, j - i - 1, false});
                m_nextLine += lines;
                i = after;
            } else {
                // A doubled quote, or text after the closing quote: the
                // field is made up in the buffer.
                Span field{};
                const Step step = copyQuotedField(i, field);
                if (step != Step::Record)
                    return step;
                addField(field);
            }
            if (tooLong(i))
                return Step::Failed;
        } else {
            // A quote inside an unquoted field is an ordinary byte.
            const qsizetype j = findAny(p, i, n, ',', '\r', '\n');
            addField(Span{i, j - i, false});
            i = j;
            if (tooLong(i))
                return Step::Failed;
        }
        if (i < n && p[i] == ',') {
            if (m_count >= m_limits.maxFields) {
                fail(QStringLiteral("line %1: more than %2 fields").arg(m_line).arg(m_limits.maxFields));
                return Step::Failed;
            }
            content = true;
            ++i;
            continue;
        }
        if (i >= n) {
            if (more)
                return Step::NeedMore;
            break;
        }
        // A line break: CR LF, LF or a lone CR.
        if (p[i] == '\r' && i + 1 >= n && more)
            return Step::NeedMore;
        i += (p[i] == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
        ++m_nextLine;
        break;
    }
    m_pos = i;
    const bool blank = !content && m_count == 1 && m_fields.front().size == 0;
    return blank ? Step::Blank : Step::Record;
}

bool Reader::scanRecord(const char *p, qsizetype n, bool more)
{
    const qsizetype start = m_pos;
    // A blank line (or a record of one empty field).
    if (p[start] == '\r' || p[start] == '\n')
        return false;
    const qsizetype longest = m_limits.maxRecordBytes;
    const qsizetype mostFields = m_limits.maxFields;
    quint64 insideBefore = 0; // all ones when the block before ended within quotes
    quint64 mayOpen = 1;      // bit 0: the block's first byte may open a quote
    quint64 closedBefore = 0; // bit 0: the block before ended with a closing quote
    qsizetype fieldStart = start;
    qsizetype count = 0;
    // The first block: the rest of the one where the record before ended,
    // when that is at hand.
    qsizetype b = start;
    int width = 0;
    BlockMasks m;
    if (m_block.text == p && start > m_block.at && start < m_block.at + m_block.width) {
        const int shift = int(start - m_block.at);
        width = m_block.width - shift;
        m = BlockMasks{m_block.masks.quote >> shift, m_block.masks.comma >> shift, m_block.masks.lineBreak >> shift};
    }
    for (;;) {
        if (width == 0) {
            if (b >= n)
                return false;
            width = int(std::min<qsizetype>(64, n - b));
            const bool byByte = m_scan == Scan::BlocksByByte;
            if (width == 64) {
                m = byByte ? blockMasksScalar(p + b) : blockMasks(p + b);
            } else {
                // The last bytes at hand, and NULs after them, which are
                // none of the three.
                char last[64] = {};
                std::memcpy(last, p + b, size_t(width));
                m = byByte ? blockMasksScalar(last) : blockMasks(last);
            }
        }
        // Room for a field at every byte of the block.
        if (m_fields.size() < size_t(count + 64)) [[unlikely]]
            m_fields.resize(size_t(count + 64) * 2);
        const quint64 lastBit = quint64(1) << (width - 1);
        const quint64 inside = prefixXor(m.quote) ^ insideBefore;
        const quint64 ends = m.lineBreak & ~inside;
        // The bytes of this record: up to its line break, that included
        // (all of the block when none is in it).
        const quint64 mine = ends ^ (ends - 1);
        const quint64 commas = m.comma & ~inside & mine;
        const quint64 end = ends & mine;
        const quint64 separators = commas | end;
        const quint64 opening = m.quote & inside & mine;
        const quint64 closing = m.quote & ~inside & mine;
        // A quote opens a field at its first byte and closes it before the
        // comma or line break that ends it (at the block's last byte, before
        // the next block's first); a line break within quotes adds a line.
        // Anything else is read field by field.
        const quint64 closingLast = b + width < n ? lastBit : 0;
        const quint64 astray = (m.lineBreak & inside & mine) | (opening & ~((commas << 1) | mayOpen))
            | (closing & ~(separators >> 1) & ~closingLast) | (closedBefore & ~separators & 1);
        if (astray)
            return false;
        Span *out = m_fields.data();
        for (quint64 s = commas; s; s &= s - 1) {
            const qsizetype at = b + __builtin_ctzll(s);
            // A quoted field runs from its first byte's quote to the quote
            // before the comma.
            const qsizetype quoted = p[fieldStart] == '"';
            out[count++] = Span{fieldStart + quoted, at - fieldStart - 2 * quoted, false};
            if (count >= mostFields)
                return false;
            fieldStart = at + 1;
        }
        if (end) {
            const qsizetype at = b + __builtin_ctzll(end);
            if (at - start > longest)
                return false;
            const qsizetype quoted = p[fieldStart] == '"';
            out[count++] = Span{fieldStart + quoted, at - fieldStart - 2 * quoted, false};
            qsizetype next = at + 1;
            if (p[at] == '\r') {
                if (next >= n && more)
                    return false;
                if (next < n && p[next] == '\n')
                    ++next;
            }
            m_count = count;
            m_pos = next;
            ++m_nextLine;
            m_block = Block{p, b, width, m};
            return true;
        }
        closedBefore = (closing & lastBit) ? 1 : 0;
        mayOpen = (commas & lastBit) ? 1 : 0;
        insideBefore = (inside & lastBit) ? ~quint64(0) : 0;
        b += width;
        width = 0;
        if (b - start > longest)
            return false;
    }
}

Reader::Step Reader::copyQuotedField(qsizetype &i, Span &field)
{
    const char *p = m_text.data();
    const qsizetype n = m_text.size();
    const bool more = m_device && !m_atEnd;
    const qsizetype at = m_used;
    qsizetype k = i + 1;
    // The quoted part: up to the closing quote; "" is one quote.
    for (;;) {
        if (k >= n) {
            if (recordTooLong(k))
                return Step::Failed;
            if (more)
                return Step::NeedMore;
            fail(QStringLiteral("line %1: a quoted field is not closed").arg(m_line));
            return Step::Failed;
        }
        const char q = p[k];
        if (q == '"') {
            if (k + 1 >= n && more)
                return Step::NeedMore;
            if (k + 1 < n && p[k + 1] == '"') {
                put('"');
                k += 2;
                continue;
            }
            ++k;
            break;
        }
        if (q == '\r' && k + 1 >= n && more)
            return Step::NeedMore;
        if (q == '\n' || (q == '\r' && (k + 1 >= n || p[k + 1] != '\n')))
            ++m_nextLine;
        put(q);
        ++k;
    }
    // After the closing quote every byte up to the end of the field is kept
    // as it is, quotes too.
    const qsizetype e = findAny(p, k, n, ',', '\r', '\n');
    put(p + k, e - k);
    field = Span{at, m_used - at, true};
    i = e;
    return Step::Record;
}

bool Reader::next()
{
    while (!hasError() && position() < m_end) {
        const qsizetype start = m_pos;
        const int line = m_nextLine;
        switch (parseRecord()) {
        case Step::Record:
            return true;
        case Step::Blank:
            continue;
        case Step::NeedMore:
            // The record again from its start, with more bytes at hand.
            m_pos = start;
            m_nextLine = line;
            if (!refill())
                return false;
            continue;
        case Step::End:
        case Step::Failed:
            break;
        }
        break;
    }
    m_buffer.clear();
    m_used = 0;
    m_count = 0;
    return false;
}

} // namespace carnea::csv
