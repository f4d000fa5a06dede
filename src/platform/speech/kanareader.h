// SPDX-License-Identifier: GPL-3.0-or-later
// Turns an announcement into the kana the voice speaks. The readings of the
// readings file come first (longest written form first), then the town names
// of the area (core/tape/placenames.h), then numbers with their counters and
// Latin letters by rule (core/tape/kanarules.h); the rest goes through
// MeCab with the IPA dictionary, of which we take the pronunciation (ツギワ
// for 次は, so particles sound as spoken), not the reading (ツギハ). A word
// the IPA dictionary does not know is read with Open JTalk's dictionary
// where that is installed and knows it. A word the
// dictionary has no pronunciation for is read character by character where
// the dictionary knows the characters, and by the table of single kanji
// (core/tape/kanjireadings.h) where it does not; kana, digits and Latin
// letters pass as they are; anything else (a kanji not even the table knows,
// symbols) is left out, so the voice is never handed a character it would
// spell out. Punctuation becomes the pauses 、 and 。.
#pragma once

#include "core/tape/placenames.h"
#include "core/tape/readingsfile.h"

#include <QString>

#include <future>
#include <memory>
#include <mutex>

namespace carnea {

class KanaReader
{
public:
    // Nothing when MeCab or its dictionary cannot be loaded.
    static std::unique_ptr<KanaReader> create(QString *error = nullptr);
    ~KanaReader();
    KanaReader(const KanaReader &) = delete;
    KanaReader &operator=(const KanaReader &) = delete;

    // The kana of text, with the town readings of area (a prefecture, or a
    // prefecture and a municipality; empty: each name as most of the
    // country's towns of that name read it). Any thread, one call at a time.
    // When wait is false and the town readings of area are still being made
    // (they take a moment at their first use), the text is read without them.
    QString reading(const QString &text, const QList<Reading> &readings = {}, const QString &area = {},
                    bool wait = true) const;
    // Starts making the town readings of area on another thread.
    void prepareArea(const QString &area) const;

    // The folder of the IPA dictionary.
    static QString dictionaryDir();

private:
    struct Tagger;
    explicit KanaReader(std::unique_ptr<Tagger> tagger);
    // A word of the dictionary's reading of a text: where it lies in the
    // text, and its pronunciation (empty: the dictionary has none).
    struct Word
    {
        qsizetype start = 0, end = 0;
        QString pronunciation;
    };
    // With speech, as Open JTalk's dictionary finds them (none without it).
    QList<Word> words(const QString &text, bool speech = false) const;
    // The text in [start, end) as the dictionary reads it, its words read
    // by readWord.
    QString readPlain(const QString &text, qsizetype start, qsizetype end, bool byTable = true) const;
    // The text in [start, end) read with the words the dictionary found in
    // the whole text, so that a word keeps the reading its neighbours give
    // it (口 of 京町口 グチ) when the part before it was read otherwise; what
    // no whole word covers is read on its own.
    QString readSpan(const QString &text, const QList<Word> &words, qsizetype start, qsizetype end,
                     const QString &townSuffix = {}) const;
    // With byTable, a kanji no dictionary has a reading for is read by the
    // table of single kanji (core/tape/kanjireadings.h).
    QString readWord(const QString &text, const Word &word, bool byTable = true) const;

    std::unique_ptr<Tagger> m_tagger;
    const PlaceNameTable *places(const QString &area, bool wait) const;
    // The town readings of the area last asked for, made at its first use.
    mutable std::mutex m_placesMutex;
    mutable QString m_area;
    mutable std::shared_future<std::shared_ptr<const PlaceNameTable>> m_places;
};

// Keeps what the voice can say: katakana, ー, digits, Latin letters, spaces and
// the pauses 、 and 。 (other punctuation is folded to them); drops the rest.
QString speakableKana(const QString &text);

} // namespace carnea
