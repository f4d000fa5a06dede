// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/csvreader.h"

#include <QIODevice>
#include <QStringList>

namespace carnea::csv {
namespace {

// What a device is read in.
constexpr qint64 kPiece = 64 * 1024;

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

Reader::Reader(QIODevice &device, Limits limits)
    : m_limits(limits)
    , m_device(&device)
    , m_atEnd(false)
{
}

QByteArrayView Reader::field(qsizetype i) const
{
    if (i < 0 || i >= size())
        return {};
    const qsizetype begin = i == 0 ? 0 : m_ends[static_cast<size_t>(i - 1)];
    const qsizetype end = m_ends[static_cast<size_t>(i)];
    return QByteArrayView(m_buffer.constData() + begin, end - begin);
}

QStringList Reader::texts() const
{
    QStringList out;
    out.reserve(size());
    for (qsizetype i = 0; i < size(); ++i)
        out.append(text(i));
    return out;
}

void Reader::fail(const QString &text)
{
    m_error = text;
    m_buffer.clear();
    m_ends.clear();
    m_pos = m_text.size();
    m_atEnd = true;
}

bool Reader::refill()
{
    // What was taken goes; the record being read stays at the front.
    m_window.remove(0, m_pos);
    m_pos = 0;
    const qsizetype kept = m_window.size();
    m_window.resize(kept + kPiece);
    const qint64 got = m_device->read(m_window.data() + kept, kPiece);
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

Reader::Step Reader::parseRecord()
{
    const char *p = m_text.data();
    const qsizetype n = m_text.size();
    // A device still to be read: an end of the bytes at hand is no end of
    // the record (and the byte order mark may still be coming).
    const bool more = m_device && !m_atEnd;
    if (m_pos >= n || (m_first && more))
        return more ? Step::NeedMore : Step::End;
    m_buffer.resize(0); // keeps the buffer's memory for the next record
    m_ends.clear();
    m_line = m_nextLine;
    bool content = false;     // a quote or a comma makes a record of a line
    bool quoted = false;      // the current field began with a quote
    qsizetype fieldStart = 0; // where the current field begins in m_buffer
    const qsizetype start = m_pos;
    qsizetype i = m_pos;
    const qsizetype longest = m_limits.maxRecordBytes;
    const auto tooLong = [&] {
        if (i - start <= longest) [[likely]]
            return false;
        fail(QStringLiteral("line %1: a record longer than %2").arg(m_line).arg(sizeText(longest)));
        return true;
    };
    bool endOfRecord = false;
    while (i < n && !endOfRecord) {
        const char c = p[i];
        if (c == '"' && !quoted && m_buffer.size() == fieldStart) {
            quoted = true;
            content = true;
            ++i;
            // The quoted part: up to the closing quote.
            for (;;) {
                if (i >= n) {
                    if (more)
                        return tooLong() ? Step::Failed : Step::NeedMore;
                    fail(QStringLiteral("line %1: a quoted field is not closed").arg(m_line));
                    return Step::Failed;
                }
                const char q = p[i];
                if (q == '"') {
                    if (i + 1 >= n && more)
                        return tooLong() ? Step::Failed : Step::NeedMore;
                    if (i + 1 < n && p[i + 1] == '"') {
                        m_buffer.append('"');
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                if (q == '\r' && i + 1 >= n && more)
                    return tooLong() ? Step::Failed : Step::NeedMore;
                if (q == '\n' || (q == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
                    ++m_nextLine;
                m_buffer.append(q);
                ++i;
            }
            if (tooLong())
                return Step::Failed;
            continue;
        }
        if (c == ',') {
            m_ends.push_back(m_buffer.size());
            if (qsizetype(m_ends.size()) >= m_limits.maxFields) {
                fail(QStringLiteral("line %1: more than %2 fields").arg(m_line).arg(m_limits.maxFields));
                return Step::Failed;
            }
            fieldStart = m_buffer.size();
            quoted = false;
            content = true;
            ++i;
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 >= n && more)
                return tooLong() ? Step::Failed : Step::NeedMore;
            i += (c == '\r' && i + 1 < n && p[i + 1] == '\n') ? 2 : 1;
            ++m_nextLine;
            endOfRecord = true;
        } else {
            // A run of ordinary bytes at once.
            qsizetype j = i + 1;
            while (j < n && p[j] != ',' && p[j] != '\r' && p[j] != '\n' && p[j] != '"')
                ++j;
            if (j < n && p[j] == '"') {
                // A quote inside an unquoted field is kept as it is.
                ++j;
            }
            m_buffer.append(p + i, j - i);
            i = j;
        }
        if (!endOfRecord && tooLong())
            return Step::Failed;
    }
    if (!endOfRecord && more)
        return Step::NeedMore;
    m_pos = i;
    m_ends.push_back(m_buffer.size());
    return content || !m_buffer.isEmpty() ? Step::Record : Step::Blank;
}

bool Reader::next()
{
    while (!hasError()) {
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
    m_ends.clear();
    return false;
}

} // namespace carnea::csv
