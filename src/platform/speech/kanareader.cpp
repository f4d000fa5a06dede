// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/kanareader.h"

#include "core/io/regularfile.h"
#include "core/io/writefile.h"
#include "core/tape/kanarules.h"
#include "core/tape/kanjireadings.h"
#include "platform/speechmodule.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThreadPool>
#include <QStringList>

#include <mecab.h>

#include <algorithm>
#include <mutex>

namespace carnea {
namespace {

// The pronunciation is the ninth feature of an IPA dictionary entry.
constexpr int kPronunciationField = 8;

bool isKanji(char32_t c)
{
    return (c >= 0x3400 && c <= 0x4DBF) || (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF)
        || (c >= 0x20000 && c <= 0x3FFFF) || c == 0x3005; // 々
}

// The character that starts at i of text.
char32_t codePointAt(QStringView text, qsizetype i)
{
    const char16_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
        return QChar::surrogateToUcs4(c, text[i + 1].unicode());
    return c;
}

// Whether the character at i of text (or the one whose low surrogate is at i)
// is a kanji.
bool isKanjiAt(QStringView text, qsizetype i)
{
    if (QChar::isLowSurrogate(text[i].unicode()) && i > 0)
        --i;
    return isKanji(codePointAt(text, i));
}

bool isKatakanaLetter(char16_t c) { return c >= 0x30A1 && c <= 0x30F4; }

} // namespace

struct KanaReader::Tagger
{
    mecab_t *mecab = nullptr;
    // Open JTalk's dictionary, for the words the IPA dictionary does not
    // know (none when it is not installed).
    mecab_t *speech = nullptr;
    mutable std::mutex mutex; // the taggers are used by one thread at a time
    ~Tagger()
    {
        if (mecab)
            mecab_destroy(mecab);
        if (speech)
            mecab_destroy(speech);
    }
};

namespace {

// Open JTalk's dictionary (NAIST-jdic made for speech) knows words the IPA
// dictionary does not (産交, 交鶴) and keeps the pronunciation in the same
// place; it reads the words the IPA dictionary has no pronunciation for
// (as the reader's only dictionary it reads more names wrong than right).
// Debian installs it without the dicrc MeCab reads beside a dictionary, so
// the reader keeps a folder of its own in the cache that links to the
// dictionary's files and holds a dicrc.
const char kSpeechDictionary[] = "/var/lib/mecab/dic/open-jtalk/naist-jdic";
const char *const kSpeechDictionaryFiles[] = {"char.bin", "matrix.bin", "sys.dic", "unk.dic"};
const char kSpeechDicrc[] = "cost-factor = 800\n"
                            "bos-feature = BOS/EOS,*,*,*,*,*,*,*,*\n"
                            "eval-size = 8\n"
                            "unk-eval-size = 4\n"
                            "config-charset = UTF-8\n";

QString speechDictionaryDir()
{
    const QString system = QString::fromLatin1(kSpeechDictionary);
    if (!QFileInfo(system + QStringLiteral("/sys.dic")).isFile())
        return QString();
    if (QFileInfo(system + QStringLiteral("/dicrc")).isFile())
        return system;
    const QString cache = QStandardPaths::writableLocation(QStandardPaths::GenericCacheLocation);
    if (cache.isEmpty())
        return QString();
    const QString dir = cache + QStringLiteral("/carnea/mecab-open-jtalk");
    if (!QDir().mkpath(dir))
        return QString();
    for (const char *name : kSpeechDictionaryFiles) {
        const QString source = system + u'/' + QLatin1String(name);
        const QString link = dir + u'/' + QLatin1String(name);
        if (QFileInfo(link).symLinkTarget() == source)
            continue;
        QFile::remove(link);
        if (!QFile::link(source, link) && QFileInfo(link).symLinkTarget() != source)
            return QString();
    }
    const QString dicrc = dir + QStringLiteral("/dicrc");
    const FileReadResult old = readRegularFile(dicrc, 4096);
    if (!(old.ok() && old.data == QByteArrayView(kSpeechDicrc)) && !writeFileSafely(dicrc, kSpeechDicrc).ok())
        return QString();
    return dir;
}

mecab_t *startMecab(const QString &dir)
{
    QByteArray arg0("carnea");
    QByteArray arg1("-d");
    QByteArray arg2 = QFile::encodeName(dir);
    char *argv[] = {arg0.data(), arg1.data(), arg2.data()};
    return mecab_new(3, argv);
}

} // namespace

QString KanaReader::dictionaryDir() { return mecabDictionaryDir(); }

std::unique_ptr<KanaReader> KanaReader::create(QString *error)
{
    const QString dir = mecabDictionaryDir();
    if (dir.isEmpty()) {
        if (error)
            *error = QStringLiteral("no UTF-8 IPA dictionary for MeCab (mecab-ipadic-utf8)");
        return nullptr;
    }
    auto tagger = std::make_unique<Tagger>();
    tagger->mecab = startMecab(dir);
    if (!tagger->mecab) {
        if (error)
            *error = QStringLiteral("MeCab does not start: %1").arg(QString::fromLocal8Bit(mecab_strerror(nullptr)));
        return nullptr;
    }
    const QString speech = speechDictionaryDir();
    if (!speech.isEmpty())
        tagger->speech = startMecab(speech); // none: the IPA dictionary alone
    // The table of single kanji takes a few milliseconds to read: on another
    // thread, before the first name needs it.
    QThreadPool::globalInstance()->start([] { KanjiReadings::builtIn(); });
    return std::unique_ptr<KanaReader>(new KanaReader(std::move(tagger)));
}

KanaReader::KanaReader(std::unique_ptr<Tagger> tagger)
    : m_tagger(std::move(tagger))
{
}

KanaReader::~KanaReader() = default;

void KanaReader::prepareArea(const QString &area) const
{
    std::lock_guard lock(m_placesMutex);
    if (m_places.valid() && area == m_area)
        return;
    auto made = std::make_shared<std::promise<std::shared_ptr<const PlaceNameTable>>>();
    m_places = made->get_future().share();
    m_area = area;
    QThreadPool::globalInstance()->start([made, area] { made->set_value(PlaceNames::builtIn().cachedTable(area)); });
}

const PlaceNameTable *KanaReader::places(const QString &area, bool wait) const
{
    prepareArea(area);
    std::shared_future<std::shared_ptr<const PlaceNameTable>> places;
    {
        std::lock_guard lock(m_placesMutex);
        places = m_places;
    }
    if (!wait && places.wait_for(std::chrono::seconds(0)) != std::future_status::ready)
        return nullptr;
    return places.get().get(); // kept alive by the data's own cache
}

QString KanaReader::reading(const QString &text, const QList<Reading> &readings, const QString &area, bool wait) const
{
    const PlaceNameTable *towns = places(area, wait);
    const QString normal = text.normalized(QString::NormalizationForm_KC);
    QList<const Reading *> byLength;
    for (const Reading &r : readings) {
        if (!r.written.isEmpty())
            byLength.append(&r);
    }
    std::stable_sort(byLength.begin(), byLength.end(),
                     [](const Reading *a, const Reading *b) { return a->written.size() > b->written.size(); });

    // Where the dictionary sees words begin and end: a town name must not
    // take the head of a word (新屋 of 新屋敷).
    // A part in brackets or after a space is a name of its own
    // (東麻布一丁目（東京タワー下）): the dictionary reads each part alone.
    QList<Word> words;
    for (qsizetype at = 0; at < normal.size();) {
        qsizetype end = at;
        while (end < normal.size() && !QStringView(u"()[] ・/").contains(normal[end]))
            ++end;
        for (Word w : this->words(normal.mid(at, end - at))) {
            w.start += at;
            w.end += at;
            words.append(w);
        }
        at = end + 1;
    }
    QList<bool> wordEdges(normal.size() + 1, false);
    wordEdges[0] = true;
    wordEdges[normal.size()] = true;
    for (const Word &w : words) {
        wordEdges[w.start] = true;
        wordEdges[w.end] = true;
    }
    const QString townSuffix = towns ? towns->townSuffixKana() : QString();
    QString out;
    qsizetype plainStart = 0;
    qsizetype fixedEnd = 0; // where the last fixed reading ended
    qsizetype townEnd = -1; // where the last town ended
    for (qsizetype i = 0; i < normal.size();) {
        const Reading *match = nullptr;
        for (const Reading *r : byLength) {
            if (QStringView(normal).mid(i).startsWith(r->written)) {
                match = r;
                break;
            }
        }
        FixedReading fixed;
        if (match)
            fixed = {match->written.size(), match->reading};
        if (fixed.length == 0) {
            fixed = readNamePartAt(normal, i);
            // A character read by rule (橋 バシ, 寺 ジ) starts a word: the
            // dictionary's words keep their reading (鉄橋 テッキョウ).
            if (fixed.length == 1 && i != fixedEnd && !wordEdges.at(i))
                fixed = {};
        }
        // 上 中 下 that end a name after a town, a housing estate or a block
        // are its upper, middle and lower part (賞田上 ショウダカミ, 団地中
        // ダンチナカ); after other words they are places by them (会社下 シタ).
        const bool endsName = i + 1 == normal.size() || !normal[i + 1].isLetter();
        if (fixed.length == 0 && endsName && QStringView(u"上中下").contains(normal[i])
            && (i == townEnd || QStringView(normal).left(i).endsWith(u"団地")
                || QStringView(normal).left(i).endsWith(u"丁目"))) {
            static const QString parts[] = {QStringLiteral("カミ"), QStringLiteral("ナカ"), QStringLiteral("シモ")};
            fixed = {1, parts[QStringView(u"上中下").indexOf(normal[i])]};
        }
        // A town name starts and ends a word: not in the middle of a run of
        // kanji the dictionary is to read (交番前 holds no town 番前).
        if (fixed.length == 0 && towns && (i == fixedEnd || wordEdges.at(i))) {
            fixed = towns->match(normal, i, &wordEdges);
            // 坂 after a name is voiced, as a town of its own too (仙台坂上
            // センダイザカウエ).
            if (fixed.length > 0 && normal[i] == u'坂' && i > 0 && normal[i - 1].isLetter()
                && fixed.kana.startsWith(u'サ'))
                fixed.kana[0] = u'ザ';
            if (fixed.length > 0)
                townEnd = i + fixed.length;
        }
        if (fixed.length == 0)
            fixed = readNumberAt(normal, i);
        if (fixed.length == 0)
            fixed = readLatinAt(normal, i);
        if (fixed.length == 0) {
            ++i;
            continue;
        }
        out += readSpan(normal, words, plainStart, i, townSuffix);
        out += fixed.kana;
        i += fixed.length;
        fixedEnd = plainStart = i;
    }
    out += readSpan(normal, words, plainStart, normal.size(), townSuffix);
    return speakableKana(out);
}

QList<KanaReader::Word> KanaReader::words(const QString &text, bool speech) const
{
    QList<Word> out;
    if (text.isEmpty())
        return out;
    const QByteArray utf8 = text.toUtf8();
    // The index in text of every byte offset where a character starts.
    QList<qsizetype> indexOfByte(utf8.size() + 1, -1);
    qsizetype byte = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        indexOfByte[byte] = i;
        const char16_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c) && i + 1 < text.size()) {
            byte += 4;
            ++i;
        } else {
            byte += c < 0x80 ? 1 : c < 0x800 ? 2 : 3;
        }
    }
    indexOfByte[qMin<qsizetype>(byte, utf8.size())] = text.size();
    std::lock_guard lock(m_tagger->mutex);
    mecab_t *mecab = speech ? m_tagger->speech : m_tagger->mecab;
    if (!mecab)
        return out;
    for (const mecab_node_t *node = mecab_sparse_tonode(mecab, utf8.constData()); node; node = node->next) {
        if (node->stat != MECAB_NOR_NODE && node->stat != MECAB_UNK_NODE)
            continue;
        const qsizetype start = node->surface - utf8.constData();
        const qsizetype end = start + node->length;
        if (start < 0 || end > utf8.size() || indexOfByte[start] < 0 || indexOfByte[end] < 0)
            continue;
        Word w{indexOfByte[start], indexOfByte[end], QString()};
        if (node->stat == MECAB_NOR_NODE) {
            // The pronunciation is the ninth feature.
            const QByteArrayView feature(node->feature);
            qsizetype at = 0;
            for (int field = 0; field < kPronunciationField && at >= 0; ++field) {
                at = feature.indexOf(',', at);
                if (at >= 0)
                    ++at;
            }
            if (at >= 0) {
                const qsizetype comma = feature.indexOf(',', at);
                const QByteArrayView p = feature.sliced(at, (comma < 0 ? feature.size() : comma) - at);
                if (p != "*")
                    w.pronunciation = QString::fromUtf8(p);
            }
        }
        out.append(w);
    }
    return out;
}

QString KanaReader::readPlain(const QString &text, qsizetype start, qsizetype end, bool byTable) const
{
    // The dictionary covers every character but spaces; the words are said
    // joined.
    QString out;
    for (Word w : words(text.mid(start, end - start))) {
        w.start += start;
        w.end += start;
        out += readWord(text, w, byTable);
    }
    return out;
}

QString KanaReader::readSpan(const QString &text, const QList<Word> &words, qsizetype start, qsizetype end,
                             const QString &townSuffix) const
{
    // 町 that the dictionary found as a word of its own after a name reads
    // as the area's towns read it.
    auto isTownSuffix = [&townSuffix](const QString &text, const Word &w) {
        return !townSuffix.isEmpty() && w.end == w.start + 1 && text[w.start] == u'町' && w.start > 0
            && !text[w.start - 1].isSpace() && !text[w.start - 1].isPunct();
    };
    QString out;
    qsizetype done = start; // read up to here
    for (const Word &w : words) {
        if (w.start < done || w.end > end)
            continue;
        if (w.start > done)
            out += readPlain(text, done, w.start); // no whole word covers it
        const QString suffix =
            readSuffixWord(QStringView(text).mid(w.start, w.end - w.start), w.pronunciation,
                           w.start > 0 ? text[w.start - 1] : QChar(), w.end < text.size() ? text[w.end] : QChar());
        out += !suffix.isEmpty() ? suffix : isTownSuffix(text, w) ? townSuffix : readWord(text, w);
        done = w.end;
    }
    if (done < end)
        out += readPlain(text, done, end);
    return out;
}

QString KanaReader::readWord(const QString &text, const Word &word, bool byTable) const
{
    if (!word.pronunciation.isEmpty())
        return word.pronunciation;
    const QString surface = text.mid(word.start, word.end - word.start);
    // Open JTalk's dictionary, where it knows every part of the word (交鶴:
    // 交 コウ, 鶴 ツル).
    if (m_tagger->speech) {
        const QList<Word> parts = words(surface, true);
        const bool allKnown = !parts.isEmpty() && std::all_of(parts.begin(), parts.end(), [](const Word &w) {
            return !w.pronunciation.isEmpty();
        });
        if (allKnown) {
            QString out;
            for (const Word &w : parts)
                out += w.pronunciation;
            return out;
        }
    }
    // Character by character: a kanji the dictionary knows on its own is read
    // so; one it does not know by the table of single kanji, so that no
    // character of a name goes unspoken: its kun reading where no kanji
    // stands beside it in the text (a name of one kanji, or one between
    // kana), its on reading in a run of kanji. One that has no reading
    // anywhere is left out. The rest is sorted out later.
    QString out;
    for (qsizetype i = word.start; i < word.end;) {
        const char32_t c = codePointAt(text, i);
        const qsizetype size = QChar::requiresSurrogates(c) ? 2 : 1;
        const QString one = text.mid(i, size);
        if (!isKanji(c)) {
            out += one;
        } else {
            QString kana;
            if (word.end - word.start > size) // else the word was this one kanji already
                kana = readPlain(one, 0, size, false).remove(one);
            if (kana.isEmpty() && byTable) {
                const bool alone =
                    !(i > 0 && isKanjiAt(text, i - 1)) && !(i + size < text.size() && isKanjiAt(text, i + size));
                kana = KanjiReadings::builtIn().reading(c, alone);
            }
            out += kana;
        }
        i += size;
    }
    return out;
}

QString speakableKana(const QString &text)
{
    QString out;
    auto pause = [&out](QChar mark) {
        if (out.isEmpty())
            return;
        const QChar last = out.back();
        if (last == u'、' || last == u'。') {
            if (mark == u'。')
                out.back() = mark;
            return;
        }
        if (last == u' ')
            out.chop(1);
        out += mark;
    };
    for (QChar c : toKatakana(text)) {
        const char16_t u = c.unicode();
        if (u == 0x30F5)
            c = QChar(u'カ');
        else if (u == 0x30F6)
            c = QChar(u'ケ');
        const char16_t k = c.unicode();
        if (isKatakanaLetter(k) || (k >= u'0' && k <= u'9') || (k >= u'A' && k <= u'Z') || (k >= u'a' && k <= u'z')) {
            out += c;
        } else if (k == u'ー') {
            // A long vowel only after a kana; alone it would be spelt out.
            if (!out.isEmpty() && isKatakanaLetter(out.back().unicode()))
                out += c;
        } else if (k == u' ' || k == u'\t' || k == 0x3000) {
            if (!out.isEmpty() && out.back() != u' ' && out.back() != u'、' && out.back() != u'。')
                out += u' ';
        } else if (k == u'、' || k == u',' || k == u'・' || k == u'，' || k == u';' || k == u':') {
            pause(QChar(u'、'));
        } else if (k == u'。' || k == u'.' || k == u'!' || k == u'?' || k == u'！' || k == u'？' || k == u'\n'
                   || k == u'\r') {
            pause(QChar(u'。'));
        }
    }
    while (out.endsWith(u' '))
        out.chop(1);
    return out;
}

} // namespace carnea
