// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tape/readingsfile.h"

#include "core/io/cp932.h"
#include "core/io/regularfile.h"

namespace carnea {
namespace {

// The fields of one line; quotes as in common CSV ("" is one quote inside).
QStringList splitCsvLine(const QString &line)
{
    QStringList fields;
    QString field;
    bool quoted = false;
    // Stays set from the opening quote to the next comma, so whatever follows the closing quote is
    // dropped and blanks inside the quotes are not trimmed: "お降り" x,おおり gives お降り and おおり.
    bool wasQuoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar c = line[i];
        if (quoted) {
            if (c == u'"') {
                if (i + 1 < line.size() && line[i + 1] == u'"') {
                    field += u'"';
                    ++i;
                } else {
                    quoted = false;
                }
            } else {
                field += c;
            }
        } else if (c == u'"' && field.trimmed().isEmpty() && !wasQuoted) {
            // Only blanks can have been collected by now, and they go; a quote after other text,
            // as in a"b, is an ordinary character.
            field.clear();
            quoted = true;
            wasQuoted = true;
        } else if (c == u',') {
            fields << (wasQuoted ? field : field.trimmed());
            field.clear();
            wasQuoted = false;
        } else if (!wasQuoted) {
            field += c;
        }
    }
    // The last field has no comma to end it, so even an empty line gives one field, and a quote
    // left open ends with the line.
    fields << (wasQuoted ? field : field.trimmed());
    return fields;
}

// ・ and ー lie just past the katakana range, which is why isKanaReading() has to name them itself.
bool isKana(char32_t c) { return (c >= 0x3041 && c <= 0x3096) || (c >= 0x30A1 && c <= 0x30FA); }

} // namespace

QString toKatakana(const QString &text)
{
    QString out = text;
    for (QChar &c : out) {
        const char16_t u = c.unicode();
        // The two kana blocks run in the same order 0x60 apart: ほ (0x307B) becomes ホ (0x30DB).
        if (u >= 0x3041 && u <= 0x3096)
            c = QChar(char16_t(u + 0x60));
    }
    return out;
}

bool isKanaReading(const QString &text)
{
    bool any = false;
    for (const QChar c : text) {
        const char16_t u = c.unicode();
        if (isKana(u))
            any = true;
        else if (u != u'ー' && u != u'・' && u != u' ' && u != u'　')
            return false;
    }
    // An empty text, or marks and spaces alone, is no reading.
    return any;
}

ReadingsFile parseReadingsFile(const QByteArray &bytes)
{
    ReadingsFile result;
    static const QByteArray bom("\xEF\xBB\xBF");
    // UTF-8 with or without the byte order mark, or CP932: a CP932 file of
    // Japanese text is practically never valid UTF-8 as well.
    QString text;
    if (bytes.startsWith(bom)) {
        // With the mark the bytes count as UTF-8 whatever they hold; CP932 is tried only without
        // it.
        text = QString::fromUtf8(bytes.mid(bom.size()));
    } else {
        const QString asUtf8 = QString::fromUtf8(bytes);
        text = asUtf8.contains(QChar::ReplacementCharacter) ? cp932::decode(bytes) : asUtf8;
    }
    QString normalisedLineEnds = text;
    // Pairs go first: were each CR turned into LF before this, a CR LF would become two line ends
    // and the reported line numbers would run ahead of the editor's.
    normalisedLineEnds.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    normalisedLineEnds.replace(u'\r', u'\n');
    const QStringList lines = normalisedLineEnds.split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const int lineNo = int(n + 1);
        const QStringList fields = splitCsvLine(line);
        if (fields.size() < 2) {
            result.problems.append({lineNo, QStringLiteral("no reading after the written form")});
            continue;
        }
        // Compatibility folding turns half-width ﾎﾝﾁｮｳ into ホンチョウ, which isKanaReading() would
        // otherwise refuse, and full-width ＡＢ into AB. The reading is trimmed again because a
        // quoted field keeps its blanks.
        const QString written = fields[0].normalized(QString::NormalizationForm_KC);
        const QString reading = fields[1].normalized(QString::NormalizationForm_KC).trimmed();
        if (written.isEmpty()) {
            result.problems.append({lineNo, QStringLiteral("empty written form")});
            continue;
        }
        // An empty reading ends up here as well, since at least one kana is needed.
        if (!isKanaReading(reading)) {
            result.problems.append({lineNo, QStringLiteral("the reading of \"%1\" is not kana").arg(written)});
            continue;
        }
        Reading entry{written, toKatakana(reading)};
        bool replaced = false;
        // Replacing in place keeps the earlier entry's position and leaves at most one entry for
        // each written form, so the loop can meet only one match. The forms are compared after
        // folding.
        for (Reading &r : result.entries) {
            if (r.written == written) {
                r = entry;
                replaced = true;
            }
        }
        if (!replaced)
            result.entries.append(entry);
    }
    return result;
}

ReadingsFile readReadingsFile(const QString &path)
{
    const FileReadResult file = readRegularFile(path, kReadingsFileCap);
    if (file.error == FileReadError::NotFound)
        return {};
    if (!file.ok()) {
        ReadingsFile failed;
        failed.problems.append({0, fileReadErrorText(file.error, file.sysErrno)});
        return failed;
    }
    return parseReadingsFile(file.data);
}

QString parseAreaFile(const QByteArray &bytes)
{
    static const QByteArray bom("\xEF\xBB\xBF");
    const QByteArray body = bytes.startsWith(bom) ? bytes.mid(bom.size()) : bytes;
    QString text = QString::fromUtf8(body);
    if (text.contains(QChar::ReplacementCharacter))
        text = cp932::decode(body);
    // A CR LF becomes two line ends here, which does no harm: the empty line between is skipped
    // and no line numbers are given.
    text.replace(u'\r', u'\n');
    for (const QString &raw : text.split(u'\n')) {
        const QString line = raw.trimmed();
        if (!line.isEmpty() && !line.startsWith(u'#'))
            return line;
    }
    return QString();
}

QString readAreaFile(const QString &path)
{
    const FileReadResult file = readRegularFile(path, 4096);
    // Any failure to read gives the same empty area as a file without one; the caller cannot tell
    // them apart.
    return file.ok() ? parseAreaFile(file.data) : QString();
}

} // namespace carnea
