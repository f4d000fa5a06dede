// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tape/tapefile.h"

#include "core/io/cp932.h"

namespace carnea {
namespace {

// Lines are counted by CR, with an LF right after it taken as part of the same end. A lone LF ends
// a field in FieldReader but adds no line in countTapeLines() or tapeLineAt().
constexpr char kCr = '\r';
constexpr char kLf = '\n';

// Reads fields one after the other, as the second pass does.
class FieldReader
{
public:
    explicit FieldReader(const QByteArray &bytes)
        : m_data(bytes)
    {
    }

    // True when nothing but the end is left.
    [[nodiscard]] bool atEnd() const { return m_pos >= m_data.size(); }
    [[nodiscard]] qsizetype position() const { return m_pos; }

    // The next field's raw bytes (quotes removed). False when the data ended
    // before the field began, that is after a line end (a comma announces one
    // more field, even an empty one at the very end).
    bool next(QByteArray &field)
    {
        while (m_pos < m_data.size() && m_data[m_pos] == ' ')
            ++m_pos;
        // A comma at the very end still owes one empty field. Clearing the flag hands it out once:
        // "a,1," gives a, 1 and an empty field, then false.
        if (m_pos >= m_data.size()) {
            field.clear();
            const bool announced = m_afterComma;
            m_afterComma = false;
            return announced;
        }
        if (m_data[m_pos] == '"') {
            const qsizetype start = m_pos + 1;
            // The next quote closes the field, doubled or not: "a""b" gives a, and the rest up to
            // the delimiter is skipped. Commas and line ends between the quotes belong to the
            // field.
            qsizetype end = m_data.indexOf('"', start);
            if (end < 0)
                end = m_data.size();
            field = m_data.mid(start, end - start);
            // Without a closing quote this lands one past the end of the data, so tests of m_pos
            // against the size must use >= or <, not equality.
            m_pos = end + 1;
            // Whatever stands between the closing quote and the next
            // delimiter is not part of any field.
            while (m_pos < m_data.size() && !isDelimiter(m_data[m_pos]))
                ++m_pos;
        } else {
            const qsizetype start = m_pos;
            while (m_pos < m_data.size() && !isDelimiter(m_data[m_pos]))
                ++m_pos;
            // Trailing spaces go only from unquoted fields; quoted ones keep theirs.
            qsizetype end = m_pos;
            while (end > start && m_data[end - 1] == ' ')
                --end;
            field = m_data.mid(start, end - start);
        }
        skipDelimiter();
        return true;
    }

private:
    static bool isDelimiter(char c) { return c == ',' || c == kCr || c == kLf; }

    // Takes one delimiter, with CR LF as one; a left-over LF would be read as an extra empty field
    // and shift all fields after it.
    void skipDelimiter()
    {
        m_afterComma = false;
        if (m_pos >= m_data.size())
            return;
        const char c = m_data[m_pos++];
        if (c == ',')
            m_afterComma = true;
        else if (c == kCr && m_pos < m_data.size() && m_data[m_pos] == kLf)
            ++m_pos;
    }

    // Held by reference: the bytes must outlive the reader.
    const QByteArray &m_data;
    qsizetype m_pos = 0;
    bool m_afterComma = false;
};

} // namespace

const TapeEntry *TapeTable::entry(qint32 i) const
{
    // Entries count from 1, so 0, the position before the first entry, gives null.
    if (i < 1 || i > TapeCount || size_t(i) > entries.size())
        return nullptr;
    return &entries[size_t(i) - 1];
}

qint32 countTapeLines(const QByteArray &bytes)
{
    qint32 lines = 0;
    bool open = false; // characters after the last line end
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == kCr) {
            ++lines;
            open = false;
            if (i + 1 < bytes.size() && bytes[i + 1] == kLf)
                ++i;
        } else {
            open = true;
        }
    }
    // A last line without a line end counts too: "a\rb" and "a\rb\r" are both 2 lines, and empty
    // data is 0.
    return open ? lines + 1 : lines;
}

qint16 tapeNumberField(const QByteArray &field)
{
    const QByteArray t = field.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == '+' || t[i] == '-')) {
        negative = t[i] == '-';
        ++i;
    }
    if (i >= t.size())
        return 0;
    qint32 value = 0;
    for (; i < t.size(); ++i) {
        // One stray character makes the whole field 0: "12a" gives 0, not 12.
        if (t[i] < '0' || t[i] > '9')
            return 0;
        value = value * 10 + (t[i] - '0');
        // Stopping here keeps value from overflowing on long digit strings. 32768 itself must
        // pass, as "-32768" is in range; without the minus the last test turns it to 0.
        if (value > 32768)
            return 0;
    }
    if (negative)
        value = -value;
    if (value < -32768 || value > 32767)
        return 0;
    return qint16(value);
}

qint32 tapeLineAt(const QByteArray &bytes, qsizetype pos)
{
    qint32 line = 1;
    for (qsizetype i = 0; i < pos && i < bytes.size(); ++i) {
        if (bytes[i] == kCr) {
            ++line;
            if (i + 1 < bytes.size() && bytes[i + 1] == kLf)
                ++i;
        }
    }
    return line;
}

QString tapeLoadErrorText(TapeLoadError error, qint32 line)
{
    switch (error) {
    case TapeLoadError::None:
        return QString();
    case TapeLoadError::Empty:
        return QStringLiteral("the file is empty");
    case TapeLoadError::TooManyRecords:
        return QStringLiteral("line %1: more announcements than lines (a line before has more than three fields)")
            .arg(line);
    case TapeLoadError::EndInsideRecord:
        return QStringLiteral("line %1: the file ends inside this announcement (fewer than three fields)").arg(line);
    }
    return QString();
}

TapeLoadError loadTapeData(const QByteArray &bytes, TapeTable &table, qint32 *failedLine)
{
    // Counting the lines.
    table.TapeCount = countTapeLines(bytes);

    // Sizing the table; a count of 0 cannot size one.
    if (table.TapeCount < 1)
        return TapeLoadError::Empty;
    // Sized once by the line count, before any record is read; the check of TapePos against
    // TapeCount below keeps the index inside it.
    table.entries.assign(size_t(table.TapeCount), TapeEntry());
    table.TapePos = 0;

    // Reading the records.
    FieldReader reader(bytes);
    QByteArray field;
    while (!reader.atEnd()) {
        // Taken before the record is read, so an error names the line where the record starts.
        // Each call counts from the start of the data.
        if (failedLine)
            *failedLine = tapeLineAt(bytes, reader.position());
        ++table.TapePos;
        // A record is the next three fields wherever the lines end. With the single line
        // "a,1,0,x", x starts a second record while TapeCount is 1, which ends here.
        if (table.TapePos > table.TapeCount)
            return TapeLoadError::TooManyRecords;
        TapeEntry &e = table.entries[size_t(table.TapePos) - 1];
        // Fails on the first field when only spaces follow the last line end: atEnd() is still
        // false, but no field begins.
        if (!reader.next(field))
            return TapeLoadError::EndInsideRecord;
        // Decoding after splitting works because the second byte of a CP932 character is 0x40 or
        // higher, never a comma, quote or line end.
        e.TapeText = cp932::decode(field);
        if (!reader.next(field))
            return TapeLoadError::EndInsideRecord;
        e.TapeDataStep = tapeNumberField(field);
        if (!reader.next(field))
            return TapeLoadError::EndInsideRecord;
        e.TapeSndFlag = tapeNumberField(field);
    }

    // Before the first entry.
    table.TapePos = 0;
    // TapeCount stays the number of lines even when fewer records were read; the entries left over
    // keep their defaults.
    return TapeLoadError::None;
}

// Nothing is put between the parts, so folder must bring its own closing separator: "data/" and
// "12" give "data/12tp.csv".
QString tapeFilePath(const QString &folder, const QString &route) { return folder + route + QStringLiteral("tp.csv"); }

} // namespace carnea
