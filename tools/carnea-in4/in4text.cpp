// SPDX-License-Identifier: GPL-3.0-or-later
#include "in4text.h"

#include "core/io/cp932.h"
#include "core/settings/settingsrecord.h"
#include "core/ticket/ticketdate.h"

#include <QHash>
#include <QList>

#include <algorithm>
#include <cctype>
#include <limits>

namespace carnea::in4text {
namespace {

// The text of a text field: quoted when CP932 gives its bytes back
// unchanged, otherwise the bytes in hexadecimal.
QByteArray textValue(const QByteArray &bytes)
{
    // Both tests below have to hold before the text may go out in quotes: the bytes must decode,
    // and the decoded text must stay readable on one line.
    bool ok = false;
    const QString text = cp932::decode(bytes, &ok);
    // Control characters are ruled out because build splits its input at line feeds: a text with a
    // line break inside the quotes would come back as two broken lines.
    const bool plain = std::none_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x20; });
    // CP932 has characters with more than one byte pair, so a clean decode is not enough. The text
    // is encoded again and compared; if another pair comes back, build would change the file, and
    // the hexadecimal form is used.
    if (ok && plain && cp932::encode(text) == bytes) {
        QByteArray out = "\"";
        for (const QChar c : text) {
            // parseQuoted takes this escaping back. The text a"b goes out as "a\"b", and a path
            // C:\x as "C:\\x".
            if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
                out += '\\';
            // Converting one UTF-16 unit at a time is enough here, as CP932 has no character that
            // needs a surrogate pair.
            out += QString(c).toUtf8();
        }
        return out + '"';
    }
    QByteArray out = "bytes:";
    out += bytes.toHex(' ').toUpper();
    return out;
}

QByteArray numberValue(const SettingsField &f, qint64 v)
{
    switch (f.kind) {
    case FieldKind::Colour:
        // Padding to eight digits keeps the colours in line: 32768 becomes 0x00008000. The prefix
        // is added after toUpper, so its x stays small.
        return "0x" + QByteArray::number(v, 16).toUpper().rightJustified(8, '0');
    // Only -1 and 0 have words. Another number, say 1, is written as it is, so that build stores
    // the same number again and not -1.
    case FieldKind::Option:
        if (v == -1)
            return "chosen";
        if (v == 0)
            return "not chosen";
        return QByteArray::number(v);
    default:
        return QByteArray::number(v);
    }
}

QString describe(const SettingsField &f)
{
    return QStringLiteral("%1 (item %2 %3)").arg(f.name).arg(f.item).arg(settingsItemName(f.item));
}

// Parses a number of a kind: decimal, or 0x hexadecimal.
bool parseNumber(const QByteArray &s, qint64 &v)
{
    // When the conversion fails v is set to 0, so the result has to be tested before v is used. A
    // number that is merely too wide for its field passes here and is left to fitsWidth.
    bool ok = false;
    if (s.startsWith("0x") || s.startsWith("0X"))
        v = s.mid(2).toLongLong(&ok, 16);
    else
        v = s.toLongLong(&ok, 10);
    return ok;
}

// A colour is unsigned and the other kinds are signed: 0x80000000 fits a colour but not an Int32,
// and 40000 is too large for a kind in the default branch, which ends at 32767.
bool fitsWidth(const SettingsField &f, qint64 v)
{
    switch (f.kind) {
    case FieldKind::Int32:
        return v >= std::numeric_limits<qint32>::min() && v <= std::numeric_limits<qint32>::max();
    case FieldKind::Colour:
        return v >= 0 && v <= 0xFFFFFFFFLL;
    default:
        return v >= std::numeric_limits<qint16>::min() && v <= std::numeric_limits<qint16>::max();
    }
}

// A quoted text: "..." with \" and \\; anything after the closing quote is
// an error.
bool parseQuoted(const QByteArray &s, QString &text)
{
    // The size test matters for a lone quote, which both starts and ends with the same character.
    if (s.size() < 2 || !s.startsWith('"') || !s.endsWith('"'))
        return false;
    QByteArray raw;
    for (qsizetype i = 1; i < s.size() - 1; ++i) {
        char c = s.at(i);
        if (c == '\\') {
            // A backslash just before the last quote escapes that quote, so "abc\" has no closing
            // quote at all.
            if (i + 1 >= s.size() - 1)
                return false;
            c = s.at(++i);
            if (c != '"' && c != '\\')
                return false;
        } else if (c == '"') {
            return false;
        }
        raw += c;
    }
    text = QString::fromUtf8(raw);
    // fromUtf8 does not fail on malformed bytes but puts replacement characters in their place, so
    // the damage shows only when the text is encoded again. By then the caller's text has already
    // been overwritten.
    return text.toUtf8() == raw; // valid UTF-8
}

} // namespace

QByteArray dump(const in4::RawFile &file)
{
    QByteArray out = "# carnea settings file: edit the values, then carnea-in4 build FILE -o FILE.in4\n";
    // Zero means that no heading has been written yet. A heading comes whenever the item number
    // changes, so the fields of an item must lie side by side in the layout to share one.
    int item = 0;
    for (size_t i = 0; i < file.values.size(); ++i) {
        const SettingsField &f = settingsField(int(i));
        if (f.item != item) {
            item = f.item;
            out += "\n[" + QByteArray::number(item) + ' ' + settingsItemName(item).toUtf8() + "]\n";
        }
        const in4::RawValue &v = file.values[i];
        out += f.name.toUtf8() + " = " + (f.isText() ? textValue(v.text) : numberValue(f, v.number)) + '\n';
    }
    // The note starts with # and is skipped by build, which then reports each field that the short
    // file lacked as missing.
    if (!file.complete) {
        const SettingsField &f = settingsField(file.cutField);
        out += "\n# the file ends at byte " + QByteArray::number(file.cutOffset) + " in " + describe(f).toUtf8() + "\n";
    }
    return out;
}

// An error does not end the reading: every line is looked at, so that one run lists all mistakes.
// The bytes are made only when the list of errors is still empty at the end.
BuildResult build(const QByteArray &text)
{
    BuildResult result;
    std::vector<in4::RawValue> values(kSettingsFieldCount);
    // The line on which each field was given, counted from 1, with 0 for not yet. It serves both
    // the test for repeated fields and the search for missing ones.
    QList<int> lineOf(kSettingsFieldCount, 0);
    const QList<QByteArray> lines = text.split('\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        QByteArray line = lines[n];
        if (line.endsWith('\r'))
            line.chop(1);
        const QByteArray trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith('#') || trimmed.startsWith('['))
            continue;
        const QString where = QStringLiteral("line %1: ").arg(n + 1);
        // Only the first equals sign divides the line, so a value may hold more of them:
        // PanelOffFile = "a=b.bmp" keeps its whole file name.
        const qsizetype eq = trimmed.indexOf('=');
        if (eq < 0) {
            result.errors << where + QStringLiteral("no \"name = value\"");
            continue;
        }
        const QString name = QString::fromUtf8(trimmed.left(eq).trimmed());
        const QByteArray value = trimmed.mid(eq + 1).trimmed();
        const int field = findSettingsField(name);
        if (field < 0) {
            result.errors << where + QStringLiteral("no field is named \"%1\"").arg(name);
            continue;
        }
        if (lineOf[field] != 0) {
            result.errors << where
                    + QStringLiteral("%1 is given again (first on line %2)").arg(name).arg(lineOf[field]);
            continue;
        }
        // Noted before the value is parsed, so a field with a bad value gets that one error and is
        // not also called missing.
        lineOf[field] = int(n + 1);
        const SettingsField &f = settingsField(field);
        in4::RawValue &v = values[size_t(field)];
        if (f.isText()) {
            if (value.startsWith("bytes:")) {
                const QByteArray hex = value.mid(6).replace(' ', QByteArray());
                // The digits are checked first because fromHex skips characters it does not know
                // and would quietly give other bytes. Nothing after bytes: passes the check and
                // gives an empty text.
                bool hexOk = hex.size() % 2 == 0;
                for (const char c : hex)
                    hexOk = hexOk && std::isxdigit(static_cast<unsigned char>(c));
                if (!hexOk) {
                    result.errors << where + QStringLiteral("%1: bytes: wants pairs of hexadecimal digits").arg(name);
                    continue;
                }
                v.text = QByteArray::fromHex(hex);
            } else {
                QString t;
                if (!parseQuoted(value, t)) {
                    result.errors << where
                            + QStringLiteral("%1: a text is written \"...\" (with \\\" and \\\\) or bytes:..")
                                  .arg(name);
                    continue;
                }
                bool ok = false;
                v.text = cp932::encode(t, &ok);
                if (!ok) {
                    result.errors << where
                            + QStringLiteral("%1: CP932 has no form for a character of the text").arg(name);
                    continue;
                }
            }
            // The limit counts encoded bytes, not characters: 40000 characters of two bytes each
            // make 80000 and are refused.
            if (v.text.size() > 0xFFFF)
                result.errors << where + QStringLiteral("%1: a text holds at most 65535 bytes").arg(name);
            continue;
        }
        qint64 number = 0;
        // The words are accepted for option fields alone; in a field of another kind "chosen" goes
        // to parseNumber and is refused as no number.
        if (f.kind == FieldKind::Option && value == "chosen")
            number = -1;
        else if (f.kind == FieldKind::Option && value == "not chosen")
            number = 0;
        else if (!parseNumber(value, number)) {
            result.errors << where + QStringLiteral("%1: \"%2\" is no number").arg(name, QString::fromUtf8(value));
            continue;
        }
        if (!fitsWidth(f, number)) {
            result.errors << where
                    + QStringLiteral("%1: %2 does not fit in %3 bytes").arg(name).arg(number).arg(f.byteSize());
            continue;
        }
        v.number = number;
    }
    for (int i = 0; i < kSettingsFieldCount; ++i)
        if (lineOf[i] == 0)
            result.errors << QStringLiteral("%1 is missing").arg(describe(settingsField(i)));
    if (result.errors.isEmpty())
        result.bytes = in4::writeRaw(values);
    return result;
}

// Problems are gathered and not ended at the first one. The loop over the values also runs for a
// short file, on the fields that could be read.
QStringList check(const QByteArray &bytes)
{
    QStringList problems;
    const in4::RawFile file = in4::readRaw(bytes);
    if (!file.complete) {
        problems << QStringLiteral("%1 bytes: the file ends at byte %2 in %3; the program loads nothing of it")
                        .arg(bytes.size())
                        .arg(file.cutOffset)
                        .arg(describe(settingsField(file.cutField)));
    } else if (file.used < bytes.size()) {
        problems << QStringLiteral("%1 bytes behind the last field (the program does not read them)")
                        .arg(bytes.size() - file.used);
    }
    for (size_t i = 0; i < file.values.size(); ++i) {
        const SettingsField &f = settingsField(int(i));
        const in4::RawValue &v = file.values[i];
        if (f.isText()) {
            bool ok = false;
            const QString text = cp932::decode(v.text, &ok);
            if (!ok)
                problems << QStringLiteral("%1: the text is no valid CP932").arg(f.name);
            else if (int(i) == Field::FixedDate && !parseFixedDate(text))
                problems << QStringLiteral("FixedDate = \"%1\": not a date yyyy/mm/dd of the years %2 to %3 (the "
                                           "ticket prints it as it stands)")
                                .arg(text.left(40))
                                .arg(kFirstTicketYear)
                                .arg(kLastTicketYear);
            continue;
        }
        // Only lists and check boxes are tested against their accepted values here; numbers of
        // other kinds go on to the tests further down.
        if (f.kind == FieldKind::List || f.kind == FieldKind::Check) {
            if (!f.accepts(v.number)) {
                problems << (f.kind == FieldKind::List
                                 ? QStringLiteral(
                                       "%1 = %2: beyond its list of %3 entries (-1 for none); loading stops here")
                                       .arg(f.name)
                                       .arg(v.number)
                                       .arg(f.listEntries)
                                 : QStringLiteral("%1 = %2: a check box is 0 or 1; loading stops here")
                                       .arg(f.name)
                                       .arg(v.number));
            }
        }
        if (int(i) == Field::CellCount && v.number != kFareCellCount)
            problems
                << QStringLiteral("CellCount = %1: not 50 (the program reads 50 cells all the same)").arg(v.number);
    }
    // These tests reach fields by their fixed index, which is only certain to exist when the file
    // holds all its fields.
    if (file.complete) {
        const qint16 speed = qint16(file.values[Field::ScrollSpeed].number);
        const qint16 interval = qint16(file.values[Field::ScrollInterval].number);
        if (speed < 1 || speed > 2000)
            problems << QStringLiteral("ScrollSpeed = %1: the bar holds 1 to 2000; loading stops here")
                            .arg(file.values[Field::ScrollSpeed].number);
        if (interval < 0 || interval > 3000)
            problems << QStringLiteral("ScrollInterval = %1: the bar holds 0 to 3000; loading stops here")
                            .arg(file.values[Field::ScrollInterval].number);
        for (const QList<int> &group : settingsOptionGroups()) {
            int chosen = 0;
            QStringList names;
            for (int f : group) {
                // Any number but 0 counts as chosen, not just -1: a group holding -1, 0 and 5 has
                // two chosen buttons and is reported.
                chosen += file.values[size_t(f)].number != 0 ? 1 : 0;
                names << settingsField(f).name;
            }
            if (chosen != 1)
                problems << QStringLiteral("%1: %2 chosen, not one%3")
                                .arg(names.join(QStringLiteral(", ")))
                                .arg(chosen)
                                .arg(chosen > 1 ? QStringLiteral(" (the last one wins)") : QString());
        }
    }
    return problems;
}

} // namespace carnea::in4text
