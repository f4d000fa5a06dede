// SPDX-License-Identifier: GPL-3.0-or-later
// Readings of single kanji (data/kanjireadings.txt, built into the program;
// made by scripts/make-kanjireadings from Unicode's Unihan data): the
// commonest kun and on reading of each character, in katakana. The voice
// falls back on them where the dictionaries know a word but not its
// reading, so that no character of a name goes unspoken.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>

namespace carnea {

class KanjiReadings
{
public:
    // One line a character: the kanji, its kun, its on, split by tabs
    // (either reading may be empty); lines starting with # are comments.
    static KanjiReadings parse(const QByteArray &text);
    // The table built into the program, read at its first use.
    static const KanjiReadings &builtIn();

    // The reading of c: standing alone (a word of its own) its kun reading,
    // in a word of several characters its on reading; the other one where
    // the table has only that, empty where it has none.
    [[nodiscard]] QString reading(char32_t c, bool alone) const;
    [[nodiscard]] qsizetype size() const { return m_readings.size(); }

private:
    struct Entry
    {
        QString kun, on;
    };
    QHash<char32_t, Entry> m_readings;
};

} // namespace carnea
