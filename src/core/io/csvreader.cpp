#include "core/io/csvreader.h"

#include <QStringList>

namespace carnea::csv {

Reader::Reader(QByteArrayView text)
    : m_text(text)
{
    if (m_text.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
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

bool Reader::next()
{
    const char *p = m_text.data();
    const qsizetype n = m_text.size();
    while (!hasError() && m_pos < n) {
        m_buffer.resize(0); // keeps the buffer's memory for the next record
        m_ends.clear();
        m_line = m_nextLine;
        bool content = false;    // a quote or a comma makes a record of a line
        bool quoted = false;     // the current field began with a quote
        qsizetype fieldStart = 0; // where the current field begins in m_buffer
        qsizetype i = m_pos;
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
                        m_error = QStringLiteral("line %1: a quoted field is not closed").arg(m_line);
                        m_pos = n;
                        return false;
                    }
                    const char q = p[i];
                    if (q == '"') {
                        if (i + 1 < n && p[i + 1] == '"') {
                            m_buffer.append('"');
                            i += 2;
                            continue;
                        }
                        ++i;
                        break;
                    }
                    if (q == '\n' || (q == '\r' && (i + 1 >= n || p[i + 1] != '\n')))
                        ++m_nextLine;
                    m_buffer.append(q);
                    ++i;
                }
                continue;
            }
            if (c == ',') {
                m_ends.push_back(m_buffer.size());
                fieldStart = m_buffer.size();
                quoted = false;
                content = true;
                ++i;
            } else if (c == '\r' || c == '\n') {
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
        }
        m_pos = i;
        m_ends.push_back(m_buffer.size());
        if (content || !m_buffer.isEmpty())
            return true;
    }
    m_buffer.clear();
    m_ends.clear();
    return false;
}

} // namespace carnea::csv
