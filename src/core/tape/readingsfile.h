// SPDX-License-Identifier: GPL-3.0-or-later
// The readings file "readings.csv" beside the announcement data: how names
// are to be read aloud where the dictionary reads them otherwise. One entry a
// line, two comma-separated fields: the written form and its reading in kana
// (hiragana or katakana, with ー for a long vowel), as it is spoken.
//
//     本町,ほんちょう
//     "お降り",おおり
//
// The file is UTF-8, with or without the byte order mark, or CP932 (a file
// that is not valid UTF-8 is read as CP932). Problems name the line as an
// editor counts it, from 1, empty and comment lines included.
// Lines end with CR LF, CR or LF; empty lines and lines starting with "#" are
// skipped; a field may be quoted ("" inside quotes is one quote). A line that
// is not an entry (one field, an empty written form, a reading that is not
// kana) is left out and reported, the rest of the file still counts. A later
// entry for the same written form replaces an earlier one.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace carnea {

struct Reading
{
    QString written; // as it stands in announcements (compatibility forms folded)
    QString reading; // katakana

    friend bool operator==(const Reading &, const Reading &) = default;
};

struct ReadingsProblem
{
    int line = 0;
    QString text; // English, for tools and logs
};

struct ReadingsFile
{
    QList<Reading> entries;
    QList<ReadingsProblem> problems;
};

// The largest readings file read.
constexpr qint64 kReadingsFileCap = 1024 * 1024;

// The name of the readings file in the announcement data folder.
inline constexpr char16_t kReadingsFileName[] = u"readings.csv";

[[nodiscard]] ReadingsFile parseReadingsFile(const QByteArray &bytes);

// Reads the readings file at path (through readRegularFile); a missing file
// gives no entries and no problems, any other failure one problem.
[[nodiscard]] ReadingsFile readReadingsFile(const QString &path);

// The area file "area.txt" beside the announcement data: the area of the
// route's names for the voice (a prefecture, or a prefecture and a
// municipality, as Japan Post writes them: 北海道室蘭市), on its first line
// that is neither empty nor a "#" comment, in UTF-8 (with or without the
// byte order mark) or CP932. carnea-gtfs import writes it.
inline constexpr char16_t kAreaFileName[] = u"area.txt";
[[nodiscard]] QString parseAreaFile(const QByteArray &bytes);
// The area of the file at path; empty when there is no such file or it says
// nothing.
[[nodiscard]] QString readAreaFile(const QString &path);

// Hiragana to katakana; everything else unchanged.
[[nodiscard]] QString toKatakana(const QString &text);

// True when text is made only of kana, ー, ・ and spaces (at least one kana).
[[nodiscard]] bool isKanaReading(const QString &text);

} // namespace carnea
