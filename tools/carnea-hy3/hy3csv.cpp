// SPDX-License-Identifier: GPL-3.0-or-later
#include "hy3csv.h"

#include "core/io/cp932.h"
#include "core/io/csvreader.h"
#include "core/io/utf8.h"

#include <QRegularExpression>

namespace carnea::hy3csv {
namespace {

// Turns parsed fare data into CSV and CSV back into fare data bytes, and lists what is wrong with
// fare data. dump and build mirror each other: nameField and quoteField write what parseCsv and
// nameBytes read, and both sides use header(). build goes from bytes to UTF-8 text to rows to
// records, gathering errors row by row. It then runs its own output through check, so bytes leave
// it only when no problem was found.
constexpr int kColumns = 2 + kFareColumns;

// Quotes only a field with a comma, a quote or a line break in it, or white space at either end.
// Inner quotes are doubled before the outer ones go on, so A"B becomes "A""B".
QString quoteField(const QString &field)
{
    static const QRegularExpression needsQuotes(QStringLiteral("[\",\\r\\n]|^\\s|\\s$"));
    if (!field.contains(needsQuotes))
        return field;
    QString q = field;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// Plain text is used only if it encodes back to the same bytes. A name that itself begins with
// {cp932: goes out as hex too, since nameBytes would read a literal {cp932:41} as the single byte
// 41.
QString nameField(const QByteArray &bytes)
{
    bool ok = false;
    const QString text = cp932::decode(bytes, &ok);
    if (ok && cp932::encode(text) == bytes && !text.startsWith(QStringLiteral("{cp932:")))
        return text;
    return QStringLiteral("{cp932:") + QString::fromLatin1(bytes.toHex().toUpper()) + QLatin1Char('}');
}

struct Row
{
    // Kept with the fields because build drops the header row, after which a row's place no longer
    // tells its line.
    int line = 0;
    QStringList fields;
};

// Every record of the text, with the line it starts on.
bool parseCsv(QByteArrayView text, std::vector<Row> &rows, QString &error)
{
    csv::Reader reader(text);
    while (reader.next())
        rows.push_back(Row{reader.line(), reader.texts()});
    error = reader.error();
    return !reader.hasError();
}

// Looks at the first two fields only, ignoring case and spaces around them. No valid stop is
// mistaken for a header, as parseNumber would refuse "ticket" as a number; the other columns are
// compared in build.
bool isHeader(const QStringList &fields)
{
    return fields.size() >= 2 && fields.at(0).trimmed().compare(QStringLiteral("name"), Qt::CaseInsensitive) == 0
        && fields.at(1).trimmed().compare(QStringLiteral("ticket"), Qt::CaseInsensitive) == 0;
}

bool parseNumber(const QString &text, qint16 &out)
{
    // Only an optional sign and decimal digits; toLongLong alone would stop
    // at a NUL and take "5\0abc" for 5.
    const QString t = text.trimmed();
    // Where the digits start: 1 in "-12", 0 in "12". An empty field or a lone sign has no digits
    // and is refused.
    const qsizetype first = t.startsWith(QLatin1Char('-')) || t.startsWith(QLatin1Char('+')) ? 1 : 0;
    if (t.size() == first)
        return false;
    for (qsizetype i = first; i < t.size(); ++i) {
        if (t.at(i) < QLatin1Char('0') || t.at(i) > QLatin1Char('9'))
            return false;
    }
    bool ok = false;
    const qlonglong v = t.toLongLong(&ok);
    // The range is checked in the wide type, since the cast alone would turn 32768 into -32768.
    // Digits too many for 64 bits leave ok false.
    if (!ok || v < -32768 || v > 32767)
        return false;
    out = static_cast<qint16>(v);
    return true;
}

bool nameBytes(const QString &field, QByteArray &out, QString &why)
{
    // Takes whole pairs of hex digits only: {cp932:} is an empty name, while {cp932:8} does not
    // match and is encoded as the text it is.
    static const QRegularExpression raw(QStringLiteral("^\\{cp932:((?:[0-9A-Fa-f]{2})*)\\}$"));
    const auto m = raw.match(field);
    if (m.hasMatch()) {
        out = QByteArray::fromHex(m.captured(1).toLatin1());
        bool ok = false;
        cp932::decode(out, &ok);
        if (!ok) {
            why = QStringLiteral("the name's bytes are not valid CP932");
            return false;
        }
    } else {
        bool ok = false;
        out = cp932::encode(field, &ok);
        if (!ok) {
            why = QStringLiteral("the name \"%1\" has characters that CP932 cannot hold").arg(field);
            return false;
        }
    }
    // The limit counts CP932 bytes, not characters: 32768 two-byte characters make 65536 bytes and
    // are refused.
    if (out.size() > 0xFFFF) {
        why = QStringLiteral("the name is longer than 65535 bytes");
        return false;
    }
    return true;
}

} // namespace

// dump writes this line and build compares a full header with it, so a change here also changes
// which CSV files build takes.
QString header()
{
    QStringList h{QStringLiteral("name"), QStringLiteral("ticket")};
    for (int i = 1; i <= kFareColumns; ++i)
        h.append(QString::number(i));
    return h.join(QLatin1Char(','));
}

// Writes whatever records were parsed, without looking at the file's errors; with no records the
// header line stands alone.
QByteArray dump(const hy3::ParseResult &file)
{
    QString out = header() + QLatin1Char('\n');
    for (const hy3::Record &rec : file.records) {
        QStringList fields;
        fields.reserve(kColumns);
        fields.append(quoteField(nameField(rec.name)));
        fields.append(QString::number(rec.seiriNum));
        for (qint16 f : rec.fares)
            fields.append(QString::number(f));
        out += fields.join(QLatin1Char(',')) + QLatin1Char('\n');
    }
    return out.toUtf8();
}

BuildResult build(const QByteArray &csvBytes)
{
    BuildResult result;
    QByteArray bytes = csvBytes;
    // Removed before parsing, or the mark would become part of the first field and isHeader would
    // not recognise "name".
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    if (!isValidUtf8(bytes)) {
        // What Japanese spreadsheet programs save: CP932, told by the bytes
        // themselves. Read as its characters, so a name comes out as the
        // CP932 of those characters.
        bool ok = false;
        const QString text = cp932::decode(bytes, &ok);
        if (!ok) {
            result.errors.append(QStringLiteral("the file is neither UTF-8 nor CP932 text"));
            return result;
        }
        bytes = text.toUtf8();
    }
    std::vector<Row> rows;
    QString error;
    if (!parseCsv(bytes, rows, error)) {
        result.errors.append(error);
        return result;
    }
    if (!rows.empty() && isHeader(rows.front().fields)) {
        // A header is "name,ticket" or the whole header, column for column:
        // one with other columns (a NUL in a number) says the file is not
        // what it seems.
        const QStringList whole = header().split(QLatin1Char(','));
        QStringList got;
        for (const QString &f : rows.front().fields)
            got.append(f.trimmed());
        // isHeader has made sure that these two fields exist. Lowering them lets "Name,TICKET"
        // pass, while "name,ticket,1" still fails as neither the short nor the whole header.
        got[0] = got[0].toLower();
        got[1] = got[1].toLower();
        if (got != whole && got != whole.mid(0, 2)) {
            result.errors.append(QStringLiteral("line %1: a header line other than \"name,ticket\" or "
                                                "\"name,ticket,1,2,...,150\"")
                                     .arg(rows.front().line));
            return result;
        }
        rows.erase(rows.begin());
    }
    if (rows.empty()) {
        result.errors.append(QStringLiteral("the file holds no stops"));
        return result;
    }
    // No return here or for too many stops: the rows are still checked, so one run reports their
    // errors as well.
    if (rows.size() == 1)
        result.errors.append(
            QStringLiteral("line %1: the only stop; a route needs at least two stops").arg(rows.front().line));
    if (rows.size() > static_cast<size_t>(kFareRows))
        result.errors.append(QStringLiteral("line %1: more than %2 stops (%3 in all)")
                                 .arg(rows[kFareRows].line)
                                 .arg(kFareRows)
                                 .arg(rows.size()));

    std::vector<hy3::Record> records;
    records.reserve(rows.size());
    for (const Row &row : rows) {
        const QString where = QStringLiteral("line %1: ").arg(row.line);
        // The exact width keeps fields.at(c) below within range. A row skipped here is missing
        // from records, but its error ends build before anything is serialized.
        if (row.fields.size() != kColumns) {
            result.errors.append(where
                                 + QStringLiteral("%1 columns, expected %2 (name, ticket, 150 numbers)")
                                       .arg(row.fields.size())
                                       .arg(kColumns));
            continue;
        }
        hy3::Record rec;
        QString why;
        if (!nameBytes(row.fields.at(0), rec.name, why))
            result.errors.append(where + why);
        // Field 1 is the ticket number; from 2 on, field c is fare column c - 1, stored at fares[c
        // - 2]. So c = 151 is "150" in a message and fares[149] in the record.
        for (int c = 1; c < kColumns; ++c) {
            qint16 v = 0;
            if (!parseNumber(row.fields.at(c), v)) {
                const QString column = c == 1 ? QStringLiteral("ticket") : QString::number(c - 1);
                result.errors.append(where
                                     + QStringLiteral("column %1: \"%2\" is not a whole number from -32768 to 32767")
                                           .arg(column, row.fields.at(c)));
                continue;
            }
            if (c == 1)
                rec.seiriNum = v;
            else
                rec.fares[static_cast<size_t>(c - 2)] = v;
        }
        records.push_back(std::move(rec));
    }
    if (!result.errors.isEmpty())
        return result;
    // What is written passes the check, or is not written.
    const QByteArray hy3 = hy3::serialize(records);
    const QStringList problems = check(hy3);
    for (const QString &p : problems)
        result.errors.append(QStringLiteral("the fare data file would not be sound: %1").arg(p));
    if (problems.isEmpty())
        result.hy3 = hy3;
    return result;
}

QStringList check(const QByteArray &data) { return check(hy3::parse(data, kFareRows)); }

// A read error, an empty file or a cut count returns at once, as the later checks rely on the
// count. After those, problems add up and one file can give several.
QStringList check(const hy3::ParseResult &r)
{
    QStringList problems;
    if (r.error != FileReadError::None) {
        problems.append(QStringLiteral("the file could not be read to its end (%1)").arg(fileReadErrorText(r.error)));
        return problems;
    }
    if (r.fileBytes == 0) {
        problems.append(QStringLiteral("the file is empty (the count reads as 0)"));
        return problems;
    }
    if (r.cutAt == hy3::CutAt::Count) {
        problems.append(QStringLiteral("the file ends inside the count; route setting shows the message of a "
                                       "file that ends early"));
        return problems;
    }
    if (r.count <= 0)
        problems.append(QStringLiteral("the count is %1: a route needs at least two stops").arg(r.count));
    if (r.count == 1)
        problems.append(QStringLiteral("the count is 1: the section must be below the count, so no section "
                                       "can be chosen; a route needs at least two stops"));
    if (r.count > kFareRows && r.complete())
        problems.append(QStringLiteral("the count is %1: more than %2 stops; route setting fills the table with "
                                       "the first %2 and stops with the index error message")
                            .arg(r.count)
                            .arg(kFareRows));
    else if (r.count > kFareRows)
        problems.append(QStringLiteral("the count is %1: more than %2 stops").arg(r.count).arg(kFareRows));
    int e = 1;
    for (const hy3::Record &rec : r.records) {
        bool ok = false;
        cp932::decode(rec.name, &ok);
        if (!ok)
            problems.append(QStringLiteral("record %1: the name is not valid CP932 (bytes %2)")
                                .arg(e)
                                .arg(QString::fromLatin1(rec.name.toHex(' ').toUpper())));
        ++e;
    }
    if (!r.complete()) {
        // Indexed by the CutAt value, so the words must stand in the order of that enum.
        static const char *const parts[] = {"", "count", "name length", "name", "ticket number", "fares"};
        problems.append(QStringLiteral("the data ends early: record %1 of %2 is cut in its %3; route setting "
                                       "shows the message of a file that ends early and keeps its route")
                            .arg(r.cutRecord)
                            .arg(r.count)
                            .arg(QString::fromLatin1(parts[static_cast<int>(r.cutAt)])));
    } else if (r.trailingBytes > 0) {
        problems.append(QStringLiteral("%1 bytes after the last record").arg(r.trailingBytes));
    }
    return problems;
}

} // namespace carnea::hy3csv
