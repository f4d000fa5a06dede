// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/fare/stopnames.h"

#include "core/fare/faretable.h"
#include "core/fare/routeentry.h"
#include "core/io/csvreader.h"
#include "core/io/regularfile.h"

namespace carnea {
namespace {

// The decimal row number holds no space, so the first space ends it and two different pairs never
// share a key.
QString key(int row, const QString &language) { return QString::number(row) + QLatin1Char(' ') + language; }

// A field as RFC 4180 writes it: quoted when it holds a comma, a quote or a
// line break.
QByteArray csvField(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(',') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    // Inner quotes are doubled before the outer pair is added, so that the outer ones stay single:
    // a"b becomes "a""b".
    bytes.replace("\"", "\"\"");
    return '"' + bytes + '"';
}

} // namespace

// The tag must match the stored one exactly, case included. parseStopNames stores normalized tags,
// so a lookup with "EN" misses a name kept under "en".
QString StopNames::name(int row, const QString &language) const { return m_names.value(key(row, language)); }

void StopNames::set(int row, const QString &language, const QString &name) { m_names.insert(key(row, language), name); }

QString normalizedLanguage(const QString &tag)
{
    const QString t = tag.trimmed();
    const QString lower = t.toLower();
    if (lower == u"zh" || lower == u"zh-cn" || lower == u"zh-sg" || lower == u"zh-hans" || lower == u"zh-hans-cn")
        return QString::fromUtf16(kLanguageChinese);
    if (lower == u"ja-hrkt")
        return QString::fromUtf16(kLanguageReading);
    // A primary tag in lower case, a region in upper case, a script in title
    // case: en-US, zh-Hant.
    QStringList parts = t.split(QLatin1Char('-'));
    // Subtags are told apart by length alone: "ZH-hant-tw" becomes "zh-Hant-TW". Parts after the
    // first that have neither 2 nor 4 characters keep their case.
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QString &p = parts[i];
        if (i == 0)
            p = p.toLower();
        else if (p.size() == 2)
            p = p.toUpper();
        else if (p.size() == 4)
            p = p.left(1).toUpper() + p.mid(1).toLower();
    }
    return parts.join(QLatin1Char('-'));
}

StopNamesFile parseStopNames(const QByteArray &bytes)
{
    StopNamesFile out;
    csv::Reader reader(bytes);
    bool first = true;
    while (reader.next()) {
        const int line = reader.line();
        // Only the first record can be the header; a later one starting with "row" fails the
        // number check below and is reported. The test comes before the field count, so a short
        // header is no problem either.
        const bool header = first && reader.text(0).trimmed() == u"row";
        first = false;
        if (header)
            continue;
        // Fields after the third are ignored.
        if (reader.size() < 3) {
            out.problems.append({line, QStringLiteral("a name needs three fields: row, language, name")});
            continue;
        }
        bool ok = false;
        const int row = reader.text(0).trimmed().toInt(&ok);
        if (!ok || row < 1 || row > kFareRows) {
            out.problems.append(
                {line,
                 QStringLiteral("the row \"%1\" is not a number from 1 to %2").arg(reader.text(0)).arg(kFareRows)});
            continue;
        }
        const QString language = normalizedLanguage(reader.text(1));
        const QString name = reader.text(2).trimmed();
        // Checked after trimming, so a field of spaces alone counts as empty too.
        if (language.isEmpty() || name.isEmpty()) {
            out.problems.append({line, QStringLiteral("the language and the name may not be empty")});
            continue;
        }
        out.names.set(row, language, name);
    }
    // The names set before the error are kept, and its problem comes last in the list.
    if (reader.hasError())
        out.problems.append({reader.line(), reader.error()});
    return out;
}

StopNamesFile readStopNamesFile(const QString &path)
{
    const FileReadResult file = readRegularFile(path, kStopNamesFileCap);
    // The names file is optional, so its absence is not reported.
    if (file.error == FileReadError::NotFound)
        return {};
    if (!file.ok()) {
        StopNamesFile out;
        out.problems.append({0, fileReadErrorText(file.error, file.sysErrno)});
        return out;
    }
    return parseStopNames(file.data);
}

QString stopNamesFilePath(const QString &folder, const QString &routeText)
{
    // Built from the same two helpers as the fare file's path, so both names agree: route text
    // "00012" gives "12-names.csv" beside "12.hy3".
    return withTrailingSeparator(folder) + routeNumberText(routeText) + QStringLiteral("-names.csv");
}

QByteArray stopNamesCsv(const QList<StopName> &names)
{
    QByteArray out = "row,language,name\n";
    // The language is written as given, without normalizing; parseStopNames does that on reading
    // and also trims the name, so outer spaces do not survive a round trip.
    for (const StopName &n : names)
        out += QByteArray::number(n.row) + ',' + csvField(n.language) + ',' + csvField(n.name) + '\n';
    return out;
}

} // namespace carnea
