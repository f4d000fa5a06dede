// SPDX-License-Identifier: GPL-3.0-or-later
// Rules that turn the parts of an announcement the dictionary reads badly
// into the kana a Japanese reader says, and the kana into what eSpeak NG's
// Japanese voice can say.
//
// - Numbers: digits (half- or full-width) always, kanji numerals before a
//   counter, as they are said: 1丁目 イッチョーメ, 6丁目 ロクチョーメ, 北4条
//   キタヨジョー, 300 サンビャク, 2024 ニセンニジューヨン.
// - Latin letters by their Japanese names: JR ジェイアール, NHK エヌエイチケー.
// - Announcement words with their fixed reading: お乗り換えの方 オノリカエノカタ.
// - Safe kana: the small-kana sequences and long-vowel marks the voice cannot
//   say (it spells them out in its English voice as "Japanese letter") are
//   written as ones it can: ウェ ウエ, ヴァ バ, ロープ ロオプ.
#pragma once

#include <QList>
#include <QString>

namespace carnea {

// A stretch of the text that has a fixed reading.
struct FixedReading
{
    qsizetype length = 0; // characters of the text it replaces, 0: none
    QString kana;         // katakana
};

// The number at position i of text (NFKC-folded) with the counter after it,
// read; length 0 when no number starts there. Kanji numerals count only
// before a counter (一ツ橋 and 十日町 stay words).
FixedReading readNumberAt(const QString &text, qsizetype i);

// The reading of n as a plain number (0 to 99,999,999).
QString numberKana(qint64 n);

// The Latin letters starting at i, by their names; length 0 when there is
// no letter at i.
FixedReading readLatinAt(const QString &text, qsizetype i);

// The parts of place names the dictionary reads as words, at i of text:
// 上丁 中丁 下丁 after a name (カミチョー, not ウエテイ), 入口 and 西口 and
// the like after a name (イリグチ, ニシグチ), 大橋 オオハシ, 出張所 and 集会所
// with ジョ after a name, 橋 after a name voiced (牛島橋
// ウシジマバシ; 大橋 and 高橋 stay), 大通 オオドーリ, and 通 or 通り after a
// name as ドーリ (大町通り オオマチドーリ; 交通 stays).
FixedReading readNamePartAt(const QString &text, qsizetype i);

// The reading a stop name gives a word the dictionary found on its own
// after a name (before, the character before it; after, the one after it
// or none): 館 カン, 店 テン, 口 グチ, 台 ダイ, 下 シタ, 坂 ザカ, 上 ウエ, 前 マエ
// at the end; 上 and 下 that start a name before a kanji カミ, シモ. Empty
// when the dictionary's pronunciation stands.
QString readSuffixWord(QStringView word, QStringView pronunciation, QChar before, QChar after);

// Phrases of bus announcements the dictionary reads otherwise, longest first.
const QList<QPair<QString, QString>> &announcementPhrases();

// Katakana rewritten so that eSpeak NG says every character: small kana it
// cannot join to the one before become full-size (ウェ ウエ, ヴァ バ), ー
// becomes the vowel it lengthens (and is dropped where nothing is to be
// lengthened), ッ before a vowel is dropped, ヵ ヶ ヮ ヰ ヱ ヲ their usual
// forms. Anything that is not
// katakana passes unchanged.
QString voiceSafeKana(const QString &katakana);

} // namespace carnea
