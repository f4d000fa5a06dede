// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tape/kanarules.h"

#include <array>

namespace carnea {
namespace {

const std::array<const char16_t *, 10> kDigit = {u"ゼロ", u"イチ", u"ニ",   u"サン", u"ヨン",
                                                 u"ゴ",   u"ロク", u"ナナ", u"ハチ", u"キュー"};

// How a counter changes the sound of the number before it.
enum class CounterSound {
    Plain, // 号, 番, 番地: イチゴー, ヨンバン
    Choo,  // 丁目, 丁: イッチョーメ, ハッチョーメ, ジュッチョーメ
    Ku,    // 区: イック, ロック, ハック, ジュック
    Sen,   // 線: イッセン, ハッセン, ジュッセン
    Jou,   // 条: ヨジョー, シチジョー, クジョー
};

struct Counter
{
    const char16_t *written;
    const char16_t *kana;
    CounterSound sound;
    bool afterKanji; // also after kanji numerals (三条 and 八丁堀 are left to the dictionary)
};

// Longest first.
const std::array<Counter, 10> kCounters = {{
    {u"丁目", u"チョーメ", CounterSound::Choo, true},
    {u"番地", u"バンチ", CounterSound::Plain, true},
    {u"番町", u"バンチョー", CounterSound::Plain, true}, // 五番町: most towns of the name say チョウ
    {u"地割", u"チワリ", CounterSound::Plain, true},
    {u"丁", u"チョー", CounterSound::Choo, false},
    {u"号", u"ゴー", CounterSound::Plain, true},
    {u"番", u"バン", CounterSound::Plain, true},
    {u"区", u"ク", CounterSound::Ku, true},
    {u"条", u"ジョー", CounterSound::Jou, false},
    {u"線", u"セン", CounterSound::Sen, false},
}};

bool isKatakana(QChar c) { return c.unicode() >= 0x30A1 && c.unicode() <= 0x30FA; }

bool isKanji(QChar c)
{
    const char16_t u = c.unicode();
    return (u >= 0x3400 && u <= 0x4DBF) || (u >= 0x4E00 && u <= 0x9FFF) || (u >= 0xF900 && u <= 0xFAFF) || u == 0x3005;
}

int kanjiDigit(QChar c)
{
    static const QString digits = QStringLiteral("〇一二三四五六七八九");
    const qsizetype i = digits.indexOf(c);
    return i < 0 ? (c == u'零' ? 0 : -1) : int(i);
}

int kanjiUnit(QChar c)
{
    switch (c.unicode()) {
    case u'十':
        return 10;
    case u'百':
        return 100;
    case u'千':
        return 1000;
    case u'万':
        return 10000;
    default:
        return 0;
    }
}

bool isKanjiNumeral(QChar c) { return kanjiDigit(c) >= 0 || kanjiUnit(c) > 0; }

// The value of a run of kanji numerals: 二十三, 百二, 二〇二四; -1 when it
// does not make a number.
qint64 kanjiValue(QStringView run)
{
    bool structured = false;
    for (QChar c : run)
        structured = structured || kanjiUnit(c) > 0;
    if (!structured) {
        qint64 v = 0;
        for (QChar c : run)
            v = v * 10 + kanjiDigit(c);
        return v;
    }
    qint64 total = 0;
    qint64 section = 0;
    qint64 digit = -1;
    for (QChar c : run) {
        const int d = kanjiDigit(c);
        if (d >= 0) {
            if (digit >= 0)
                return -1; // 二三十: not a number
            digit = d;
            continue;
        }
        const int unit = kanjiUnit(c);
        if (unit == 10000) {
            section += digit >= 0 ? digit : 0;
            total += (section == 0 ? 1 : section) * 10000;
            section = 0;
        } else {
            section += (digit >= 0 ? digit : 1) * unit;
        }
        digit = -1;
    }
    return total + section + (digit >= 0 ? digit : 0);
}

QString underTenThousand(qint64 n)
{
    QString out;
    const int thousands = int(n / 1000 % 10);
    const int hundreds = int(n / 100 % 10);
    const int tens = int(n / 10 % 10);
    const int units = int(n % 10);
    if (thousands == 1)
        out += QStringLiteral("セン");
    else if (thousands == 3)
        out += QStringLiteral("サンゼン");
    else if (thousands == 8)
        out += QStringLiteral("ハッセン");
    else if (thousands > 0)
        out += QString::fromUtf16(kDigit[thousands]) + QStringLiteral("セン");
    if (hundreds == 1)
        out += QStringLiteral("ヒャク");
    else if (hundreds == 3)
        out += QStringLiteral("サンビャク");
    else if (hundreds == 6)
        out += QStringLiteral("ロッピャク");
    else if (hundreds == 8)
        out += QStringLiteral("ハッピャク");
    else if (hundreds > 0)
        out += QString::fromUtf16(kDigit[hundreds]) + QStringLiteral("ヒャク");
    if (tens == 1)
        out += QStringLiteral("ジュー");
    else if (tens > 0)
        out += QString::fromUtf16(kDigit[tens]) + QStringLiteral("ジュー");
    if (units > 0)
        out += QString::fromUtf16(kDigit[units]);
    return out;
}

// The number without its last digit's sound change; "" for 0.
QString leadingPart(qint64 n) { return n == 0 ? QString() : numberKana(n); }

QString withCounter(qint64 n, const Counter &counter)
{
    const QString kana = QString::fromUtf16(counter.kana);
    const int units = int(n % 10);
    const qint64 rest = n - units;
    const bool geminates =
        counter.sound == CounterSound::Choo || counter.sound == CounterSound::Ku || counter.sound == CounterSound::Sen;
    if (units == 0) {
        // 10, 20, ...: ジュー becomes ジュッ before チョ, ク, セ.
        if (geminates && n % 100 != 0)
            return numberKana(n).chopped(1) + QStringLiteral("ッ") + kana;
        return numberKana(n) + kana;
    }
    QString unit = QString::fromUtf16(kDigit[units]);
    switch (counter.sound) {
    case CounterSound::Plain:
        break;
    case CounterSound::Choo:
    case CounterSound::Sen:
        if (units == 1)
            unit = QStringLiteral("イッ");
        else if (units == 8)
            unit = QStringLiteral("ハッ");
        break;
    case CounterSound::Ku:
        if (units == 1)
            unit = QStringLiteral("イッ");
        else if (units == 6)
            unit = QStringLiteral("ロッ");
        else if (units == 8)
            unit = QStringLiteral("ハッ");
        break;
    case CounterSound::Jou:
        if (units == 4)
            unit = QStringLiteral("ヨ");
        else if (units == 7)
            unit = QStringLiteral("シチ");
        else if (units == 9)
            unit = QStringLiteral("ク");
        break;
    }
    return leadingPart(rest) + unit + kana;
}

const Counter *counterAt(const QString &text, qsizetype j, bool kanji)
{
    for (const Counter &c : kCounters) {
        if ((!kanji || c.afterKanji) && QStringView(text).mid(j).startsWith(QStringView(c.written)))
            return &c;
    }
    return nullptr;
}

const std::array<const char16_t *, 26> kLetterNames = {
    u"エー",   u"ビー",   u"シー", u"ディー", u"イー",       u"エフ",     u"ジー", u"エイチ", u"アイ",
    u"ジェイ", u"ケー",   u"エル", u"エム",   u"エヌ",       u"オー",     u"ピー", u"キュー", u"アール",
    u"エス",   u"ティー", u"ユー", u"ブイ",   u"ダブリュー", u"エックス", u"ワイ", u"ゼット",
};

// The vowel a katakana ends in, as the full-size vowel kana; null when it
// has none (ン, ッ, anything that is not katakana).
QChar vowelOf(QChar c)
{
    static const std::array<std::pair<QChar, QString>, 5> rows = {{
        {u'ア', QStringLiteral("アカガサザタダナハバパマヤラワァャヮヵ")},
        {u'イ', QStringLiteral("イキギシジチヂニヒビピミリィヰ")},
        {u'ウ', QStringLiteral("ウクグスズツヅヌフブプムユルゥュヴ")},
        {u'エ', QStringLiteral("エケゲセゼテデネヘベペメレェヱヶ")},
        {u'オ', QStringLiteral("オコゴソゾトドノホボポモヨロォョヲ")},
    }};
    for (const auto &[vowel, row] : rows) {
        if (row.contains(c))
            return vowel;
    }
    return QChar();
}

bool isSmallVowel(QChar c) { return QStringView(u"ァィゥェォ").contains(c); }

QChar fullSize(QChar c)
{
    static const QString small = QStringLiteral("ァィゥェォャュョヮヵヶ");
    static const QString full = QStringLiteral("アイウエオヤユヨワカケ");
    const qsizetype i = small.indexOf(c);
    return i < 0 ? c : full[i];
}

} // namespace

QString numberKana(qint64 n)
{
    if (n <= 0)
        return QString::fromUtf16(kDigit[0]);
    if (n >= 100000000) {
        // Beyond what a name holds: digit by digit.
        QString out;
        for (const QChar c : QString::number(n))
            out += QString::fromUtf16(kDigit[c.unicode() - u'0']);
        return out;
    }
    QString out;
    const qint64 man = n / 10000;
    if (man > 0)
        out += underTenThousand(man) + QStringLiteral("マン");
    out += underTenThousand(n % 10000);
    return out;
}

FixedReading readNumberAt(const QString &text, qsizetype i)
{
    if (i >= text.size())
        return {};
    const QChar first = text[i];
    qsizetype j = i;
    qint64 value = -1;
    bool kanji = false;
    if (first >= u'0' && first <= u'9') {
        while (j < text.size() && text[j] >= u'0' && text[j] <= u'9')
            ++j;
        if (j - i > 1 && first == u'0') {
            // Leading zeros (001): read digit by digit.
            QString out;
            for (qsizetype k = i; k < j; ++k)
                out += QString::fromUtf16(kDigit[text[k].unicode() - u'0']);
            return {j - i, out};
        }
        value = j - i > 12 ? 100000000 : text.mid(i, j - i).toLongLong();
    } else if (isKanjiNumeral(first)) {
        while (j < text.size() && isKanjiNumeral(text[j]))
            ++j;
        value = kanjiValue(QStringView(text).mid(i, j - i));
        kanji = true;
    }
    if (value < 0)
        return {};
    // A kanji numeral is a number only before a counter, and only where it
    // does not continue a word of kanji numerals before it.
    const Counter *counter = counterAt(text, j, kanji);
    if (kanji) {
        if (!counter || (i > 0 && isKanjiNumeral(text[i - 1])))
            return {};
    }
    if (!counter)
        return {j - i, numberKana(value)};
    return {j - i + qsizetype(QStringView(counter->written).size()), withCounter(value, *counter)};
}

FixedReading readLatinAt(const QString &text, qsizetype i)
{
    FixedReading out;
    // IC after a name is the interchange of a motorway (人吉IC前), BC the
    // bus centre (表町BC).
    const bool afterName = i > 0 && (isKanji(text[i - 1]) || isKatakana(text[i - 1]));
    const bool endsWord = i + 2 >= text.size() || !text[i + 2].isLetter() || isKanji(text[i + 2]);
    if (afterName && endsWord && QStringView(text).mid(i).startsWith(u"IC"))
        return {2, QStringLiteral("インターチェンジ")};
    if (afterName && endsWord && QStringView(text).mid(i).startsWith(u"BC"))
        return {2, QStringLiteral("バスセンター")};
    for (qsizetype j = i; j < text.size(); ++j) {
        const char16_t c = text[j].toUpper().unicode();
        if (c < u'A' || c > u'Z')
            break;
        out.kana += QString::fromUtf16(kLetterNames[c - u'A']);
        ++out.length;
    }
    return out;
}

FixedReading readNamePartAt(const QString &text, qsizetype i)
{
    const QStringView rest = QStringView(text).mid(i);
    const QChar before = i > 0 ? text[i - 1] : QChar();
    const bool afterName = i > 0 && (isKanji(before) || isKatakana(before) || (before >= u'ぁ' && before <= u'ゖ'));
    if (rest.startsWith(u"大通り"))
        return {3, QStringLiteral("オオドーリ")};
    if (rest.startsWith(u"大通"))
        return {2, QStringLiteral("オオドーリ")};
    // A numeral with ツ is counted the Japanese way: 四ッ角 ヨツカド, 三ツ
    // ミツ, 一ツ ヒトツ.
    if (rest.size() >= 2 && kanjiDigit(rest[0]) > 0 && QStringView(u"ッツつ").contains(rest[1])) {
        static const std::array<const char16_t *, 10> native = {
            u"", u"ヒトツ", u"フタツ", u"ミツ", u"ヨツ", u"イツツ", u"ムツ", u"ナナツ", u"ヤツ", u"ココノツ"};
        const QString kana = QString::fromUtf16(native[size_t(kanjiDigit(rest[0]))]);
        if (rest.size() >= 3 && rest[2] == u'角')
            return {3, kana + QStringLiteral("カド")};
        return {2, kana};
    }
    if (!afterName)
        return {};
    // ヶ and ケ between the parts of a name are ガ (つつじヶ丘 ツツジガオカ,
    // 霞ケ関); after a numeral they count (一ヶ所), and the dictionary reads those.
    const bool nextIsKanji = rest.size() >= 2 && isKanji(rest[1]);
    if ((rest[0] == u'ヶ' || rest[0] == u'ヵ' || (rest[0] == u'ケ' && isKanji(before))) && nextIsKanji
        && !isKanjiNumeral(before))
        return {1, QStringLiteral("ガ")};
    static const QList<QPair<QString, QString>> quarters = {
        {QStringLiteral("入口"), QStringLiteral("イリグチ")},
        {QStringLiteral("館前"), QStringLiteral("カンマエ")}, // 児童館前 (not the town タテマエ)
        {QStringLiteral("大橋"), QStringLiteral("オオハシ")},
        {QStringLiteral("出張所"), QStringLiteral("シュッチョージョ")},
        {QStringLiteral("集会所"), QStringLiteral("シューカイジョ")},
        {QStringLiteral("東口"), QStringLiteral("ヒガシグチ")},
        {QStringLiteral("西口"), QStringLiteral("ニシグチ")},
        {QStringLiteral("南口"), QStringLiteral("ミナミグチ")},
        {QStringLiteral("北口"), QStringLiteral("キタグチ")},
        {QStringLiteral("上丁"), QStringLiteral("カミチョー")},
        {QStringLiteral("中丁"), QStringLiteral("ナカチョー")},
        {QStringLiteral("下丁"), QStringLiteral("シモチョー")},
    };
    for (const auto &[written, kana] : quarters) {
        if (rest.startsWith(written))
            return {written.size(), kana};
    }
    // A school by its first character after a place: 赤坂小前 アカサカショーマエ,
    // 二中前, 西高入口, 五福校前 (not the word 小前 コマエ).
    if (rest.size() >= 2 && QStringView(u"小中高校").contains(rest[0]) && isKanji(before)
        && !(rest[0] == u'校' && before == u'学')) {
        const QStringView after = rest.mid(1);
        const bool endsWithMae = after.startsWith(u'前') && (after.size() == 1 || !isKanji(after[1]));
        if (endsWithMae || after.startsWith(u"入口")) {
            static const QString schools[] = {QStringLiteral("ショー"), QStringLiteral("チュー"),
                                              QStringLiteral("コー"), QStringLiteral("コー")};
            return {1, schools[QStringView(u"小中高校").indexOf(rest[0])]};
        }
    }
    // A temple after a name is read ジ (大悲寺 ダイヒジ).
    if (rest.startsWith(u'寺') && isKanji(before) && !QStringView(u"山小古尼").contains(before))
        return {1, QStringLiteral("ジ")};
    // A bridge after の is ハシ (二ノ橋 ニノハシ), not the キョウ of 鉄橋.
    if (rest.startsWith(u'橋') && (before == u'の' || before == u'ノ'))
        return {1, QStringLiteral("ハシ")};
    // A bridge after a name is voiced (牛島橋 ウシジマバシ), but not 大橋 or 高橋.
    if (rest.startsWith(u'橋') && isKanji(before) && before != u'大' && before != u'高')
        return {1, QStringLiteral("バシ")};
    if (rest.startsWith(u"通り"))
        return {2, QStringLiteral("ドーリ")};
    // 通 alone ends a name (3号通, 中央通) and is no part of a word (交通).
    const bool ends = rest.size() == 1 || !isKanji(rest[1]);
    if (rest.startsWith(u'通') && ends && !QStringView(u"交普流直共開文").contains(text[i - 1]))
        return {1, QStringLiteral("ドーリ")};
    return {};
}

QString readSuffixWord(QStringView word, QStringView pronunciation, QChar before, QChar after)
{
    // 上 and 下 that start a name before a place are its upper and lower
    // part: 上坪 カミツボ, 下倉敷 シモクラシキ (not ウエ, シタ).
    if ((word == u"上" || word == u"下") && !before.isLetter() && isKanji(after))
        return word == u"上" ? QStringLiteral("カミ") : QStringLiteral("シモ");
    const bool afterName =
        isKanji(before) || isKatakana(before) || before == u'ー' || (before >= u'ぁ' && before <= u'ゖ');
    if (!afterName || word.isEmpty())
        return {};
    // 館 after の is ヤカタ (文化の館), after a name カン.
    if (word == u"館" && (before == u'の' || before == u'ノ'))
        return QStringLiteral("ヤカタ");
    const bool ends = after.isNull() || !(isKanji(after) || isKatakana(after) || (after >= u'ぁ' && after <= u'ゖ'));
    // A word of its own after a name, as stop names use it.
    static const QList<QPair<QString, QString>> suffixes = {
        {QStringLiteral("館"), QStringLiteral("カン")},  // おれんじ館 (not タテ)
        {QStringLiteral("店"), QStringLiteral("テン")},  // 内牧店 (not ミセ)
        {QStringLiteral("口"), QStringLiteral("グチ")},  // 京町口, 高輪口
        {QStringLiteral("台"), QStringLiteral("ダイ")},  // 岩倉台
        {QStringLiteral("下"), QStringLiteral("シタ")},  // 会社下 (not カ)
        {QStringLiteral("坂"), QStringLiteral("ザカ")},  // かんかん坂
        {QStringLiteral("坂下"), QStringLiteral("ザカシタ")},
        {QStringLiteral("坂上"), QStringLiteral("ザカウエ")},
        {QStringLiteral("渕"), QStringLiteral("ブチ")},
        {QStringLiteral("淵"), QStringLiteral("ブチ")},
        {QStringLiteral("舘"), QStringLiteral("ダテ")}, // 戸舘 (the place's own form of 館)
    };
    // 口 after の is クチ (井手の口), after a name グチ.
    if (word == u"口" && (before == u'の' || before == u'ノ'))
        return QStringLiteral("クチ");
    for (const auto &[written, kana] : suffixes) {
        if (word == written)
            return kana;
    }
    // 上 after a name is ウエ (仙台坂上), not the ジョー of 屋上.
    if (word == u"上" && pronunciation == u"ジョー")
        return QStringLiteral("ウエ");
    // 前 that ends a name is マエ (アリーナ前), not the ゼン of 前市長.
    if (word == u"前" && ends)
        return QStringLiteral("マエ");
    return {};
}

const QList<QPair<QString, QString>> &announcementPhrases()
{
    static const QList<QPair<QString, QString>> phrases = {
        {QStringLiteral("お乗り換えの方"), QStringLiteral("オノリカエノカタ")},
        {QStringLiteral("お降りの方"), QStringLiteral("オオリノカタ")},
        {QStringLiteral("お乗りの方"), QStringLiteral("オノリノカタ")},
        {QStringLiteral("ご乗車の方"), QStringLiteral("ゴジョーシャノカタ")},
        {QStringLiteral("ご利用の方"), QStringLiteral("ゴリヨーノカタ")},
        {QStringLiteral("お年寄りの方"), QStringLiteral("オトシヨリノカタ")},
        {QStringLiteral("お体の不自由な方"), QStringLiteral("オカラダノフジユーナカタ")},
        {QStringLiteral("お客様"), QStringLiteral("オキャクサマ")},
        {QStringLiteral("お乗り換え"), QStringLiteral("オノリカエ")},
        {QStringLiteral("お降り"), QStringLiteral("オオリ")},
        {QStringLiteral("お忘れ物"), QStringLiteral("オワスレモノ")},
        {QStringLiteral("降車"), QStringLiteral("コーシャ")},
        {QStringLiteral("整理券"), QStringLiteral("セイリケン")},
        {QStringLiteral("両替"), QStringLiteral("リョーガエ")},
        {QStringLiteral("停留所"), QStringLiteral("テイリュージョ")},
        {QStringLiteral("終点"), QStringLiteral("シューテン")},
    };
    return phrases;
}

QString voiceSafeKana(const QString &katakana)
{
    // Small vowels the voice joins to the kana before them; any other small
    // vowel is said full-size.
    static const QStringList joined = {
        QStringLiteral("シェ"), QStringLiteral("ジェ"), QStringLiteral("チェ"), QStringLiteral("ツァ"),
        QStringLiteral("ツィ"), QStringLiteral("ツェ"), QStringLiteral("ツォ"), QStringLiteral("ティ"),
        QStringLiteral("ディ"), QStringLiteral("トゥ"), QStringLiteral("ドゥ"), QStringLiteral("ファ"),
        QStringLiteral("フィ"), QStringLiteral("フェ"), QStringLiteral("フォ"), QStringLiteral("クァ"),
        QStringLiteral("クィ"), QStringLiteral("クェ"), QStringLiteral("クォ"), QStringLiteral("グァ"),
        QStringLiteral("グィ"), QStringLiteral("グェ"), QStringLiteral("グォ"),
    };
    QString out;
    out.reserve(katakana.size() + 4);
    for (qsizetype i = 0; i < katakana.size(); ++i) {
        const QChar c = katakana[i];
        const QChar next = i + 1 < katakana.size() ? katakana[i + 1] : QChar();
        switch (c.unicode()) {
        case u'ヴ': {
            // V sounds as the B row: ヴァ バ, ヴィ ビ, ヴ ブ, ヴュ ビュ.
            static const QString smallVowels = QStringLiteral("ァィゥェォ");
            static const QString bRow = QStringLiteral("バビブベボ");
            const qsizetype v = next.isNull() ? -1 : smallVowels.indexOf(next);
            if (v >= 0) {
                out += bRow[v];
                ++i;
            } else if (next == u'ュ' || next == u'ャ' || next == u'ョ') {
                out += u'ビ';
            } else {
                out += u'ブ';
            }
            continue;
        }
        case u'ヷ':
            out += u'バ';
            continue;
        case u'ヸ':
            out += u'ビ';
            continue;
        case u'ヹ':
            out += u'ベ';
            continue;
        case u'ヺ':
            out += u'ボ';
            continue;
        case u'ヰ':
            out += u'イ';
            continue;
        case u'ヱ':
            out += u'エ';
            continue;
        case u'ヲ':
            out += u'オ';
            continue;
        case u'ヮ':
        case u'ヵ':
        case u'ヶ':
            out += fullSize(c);
            continue;
        case u'ー': {
            // The vowel it lengthens; nothing after ン, ッ or where no kana
            // stands before it.
            const QChar vowel = out.isEmpty() ? QChar() : vowelOf(out.back());
            if (!vowel.isNull())
                out += vowel;
            continue;
        }
        default:
            break;
        }
        if (c == u'ッ' && !next.isNull() && QStringView(u"アイウエオンッーァィゥェォャュョヮ").contains(next))
            continue; // a stop before a vowel: the voice would spell out what comes next
        if (isSmallVowel(c)) {
            const bool join = !out.isEmpty() && joined.contains(QString(out.back()) + c);
            out += join ? c : fullSize(c);
            continue;
        }
        if ((c == u'ャ' || c == u'ュ' || c == u'ョ') && (out.isEmpty() || !isKatakana(out.back()))) {
            out += fullSize(c);
            continue;
        }
        out += c;
    }
    return out;
}

} // namespace carnea
