// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/settings/viewfile.h"

#include <QList>

namespace carnea::viewfile {
namespace {

// Looks up or rewrites one number in INI text held in memory. Reading and writing share the same
// line splitting and the same section and key tests, so they agree on which lines match. The
// helpers return views into the caller's text, which must outlive them.
QByteArrayView trimmed(QByteArrayView line) { return line.trimmed(); }

bool isSection(QByteArrayView line, QByteArrayView section)
{
    line = trimmed(line);
    // The size test comes first and keeps sliced() in range: "[view]" is 6 bytes, 4 for the name
    // plus 2 brackets.
    return line.size() == section.size() + 2 && line.startsWith('[') && line.endsWith(']')
        && line.sliced(1, section.size()) == section;
}

// The value of a "key=value" line for key, or nothing for any other line.
std::optional<QByteArrayView> valueOf(QByteArrayView line, QByteArrayView key)
{
    const qsizetype eq = line.indexOf('=');
    if (eq < 0 || trimmed(line.first(eq)) != key)
        return std::nullopt;
    return trimmed(line.sliced(eq + 1));
}

QList<QByteArrayView> linesOf(QByteArrayView text)
{
    QList<QByteArrayView> lines;
    qsizetype from = 0;
    // A final newline adds no empty line after it, so repeated rewriting does not make the text
    // grow.
    while (from < text.size()) {
        qsizetype end = text.indexOf('\n', from);
        if (end < 0)
            end = text.size();
        QByteArrayView line = text.sliced(from, end - from);
        while (line.endsWith('\r'))
            line.chop(1);
        lines.append(line);
        from = end + 1;
    }
    return lines;
}

} // namespace

std::optional<int> number(QByteArrayView text, QByteArrayView section, QByteArrayView key)
{
    bool inSection = false;
    std::optional<int> found;
    for (QByteArrayView line : linesOf(text)) {
        if (trimmed(line).startsWith('[')) {
            inSection = isSection(line, section);
            continue;
        }
        if (!inSection)
            continue;
        if (const std::optional<QByteArrayView> value = valueOf(line, key)) {
            // The sign is not counted, so up to 999999999 either way fits an int. A rejected value
            // leaves an earlier good one in place; otherwise the last match wins.
            const QByteArrayView digits = value->startsWith('-') ? value->sliced(1) : *value;
            if (digits.isEmpty() || digits.size() > 9)
                continue;
            bool ok = false;
            const int n = value->toInt(&ok);
            if (ok)
                found = n;
        }
    }
    return found;
}

QByteArray withNumber(QByteArrayView text, QByteArrayView section, QByteArrayView key, int value)
{
    const QByteArray entry = key.toByteArray() + '=' + QByteArray::number(value);
    QByteArray out;
    bool inSection = false;
    bool done = false;
    for (QByteArrayView line : linesOf(text)) {
        if (trimmed(line).startsWith('[')) {
            // The section ends here without the key, so the entry goes in before the next header
            // is copied.
            if (inSection && !done) {
                out += entry + '\n';
                done = true;
            }
            inSection = isSection(line, section);
        } else if (inSection && valueOf(line, key)) {
            // The first match is replaced and later duplicates are dropped; otherwise number(),
            // which takes the last, could still return an old value.
            if (!done)
                out += entry + '\n';
            done = true;
            continue;
        }
        out += line.toByteArray() + '\n';
    }
    if (!done) {
        // If the text ends inside the section, the entry is simply appended; otherwise a new
        // header is needed, set off by a blank line.
        if (!inSection) {
            if (!out.isEmpty() && !out.endsWith("\n\n"))
                out += '\n';
            out += '[' + section.toByteArray() + "]\n";
        }
        out += entry + '\n';
    }
    return out;
}

} // namespace carnea::viewfile
