// Turns an announcement into the kana the voice speaks. The readings of the
// readings file come first (longest written form first), then numbers with
// their counters and Latin letters by rule (core/tape/kanarules.h); the rest
// goes through
// MeCab with the IPA dictionary, of which we take the pronunciation (ツギワ
// for 次は, so particles sound as spoken), not the reading (ツギハ). A word the
// dictionary has no pronunciation for is read character by character where
// the dictionary knows the characters; kana, digits and Latin letters pass as
// they are; anything else (an unknown kanji, symbols) is left out, so the
// voice is never handed a character it would spell out. Punctuation becomes
// the pauses 、 and 。.
#pragma once

#include "core/tape/readingsfile.h"

#include <QString>

#include <memory>

namespace carnea {

class KanaReader
{
public:
    // Nothing when MeCab or its dictionary cannot be loaded.
    static std::unique_ptr<KanaReader> create(QString *error = nullptr);
    ~KanaReader();
    KanaReader(const KanaReader &) = delete;
    KanaReader &operator=(const KanaReader &) = delete;

    // The kana of text. Any thread, one call at a time.
    QString reading(const QString &text, const QList<Reading> &readings = {}) const;

    // The dictionary folder in use.
    static QString dictionaryDir();

private:
    struct Tagger;
    explicit KanaReader(std::unique_ptr<Tagger> tagger);
    QString readPlain(const QString &text) const;
    QString readWord(const QString &surface, const QString &pronunciation, bool known) const;

    std::unique_ptr<Tagger> m_tagger;
};

// Keeps what the voice can say: katakana, ー, digits, Latin letters, spaces and
// the pauses 、 and 。 (other punctuation is folded to them); drops the rest.
QString speakableKana(const QString &text);

} // namespace carnea
