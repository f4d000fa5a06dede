// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tape/kanjireadings.h"

#include <QList>
#include <QResource>

namespace carnea {

// Parses tab-separated text into a hash from code point to a kun and an on reading, and answers
// look-ups from it. Malformed lines are skipped without a report, so a damaged table gives fewer
// entries, not an error. The built-in table goes through the same parser, and a missing resource
// leaves it empty.
KanjiReadings KanjiReadings::parse(const QByteArray &text)
{
    KanjiReadings out;
    for (qsizetype at = 0; at < text.size();) {
        qsizetype end = text.indexOf('\n', at);
        if (end < 0)
            end = text.size();
        const QByteArrayView line = QByteArrayView(text).sliced(at, end - at);
        at = end + 1;
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        const qsizetype tab1 = line.indexOf('\t');
        const qsizetype tab2 = tab1 < 0 ? -1 : line.indexOf('\t', tab1 + 1);
        if (tab2 < 0)
            continue;
        // Counted in code points: a kanji beyond U+FFFF takes two UTF-16 units in a QString but is
        // still one character here.
        const QList<uint> kanji = QString::fromUtf8(line.first(tab1)).toUcs4();
        if (kanji.size() != 1)
            continue;
        Entry e{QString::fromUtf8(line.sliced(tab1 + 1, tab2 - tab1 - 1)),
                QString::fromUtf8(line.sliced(tab2 + 1)).trimmed()};
        // A later line for the same kanji replaces the earlier one.
        if (!e.kun.isEmpty() || !e.on.isEmpty())
            out.m_readings.insert(char32_t(kanji.front()), e);
    }
    return out;
}

const KanjiReadings &KanjiReadings::builtIn()
{
    static const KanjiReadings readings = [] {
        const QResource data(QStringLiteral(":/carnea/kanjireadings.txt"));
        if (!data.isValid())
            return KanjiReadings();
        return parse(data.uncompressedData());
    }();
    return readings;
}

QString KanjiReadings::reading(char32_t c, bool alone) const
{
    const auto found = m_readings.constFind(c);
    if (found == m_readings.constEnd())
        return QString();
    const QString &first = alone ? found->kun : found->on;
    return !first.isEmpty() ? first : alone ? found->on : found->kun;
}

} // namespace carnea
