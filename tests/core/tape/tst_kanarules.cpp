// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers, Latin letters and safe kana for the voice.

#include "core/tape/kanarules.h"

#include <QTest>

using namespace carnea;

// Checks the rules that turn stop name text into kana. Three readers, readNumberAt, readLatinAt
// and readNamePartAt, take a text and a position and return a FixedReading: the kana and how many
// characters it covers, where length 0 means that no rule applies there. numberKana reads a bare
// integer, and voiceSafeKana rewrites finished kana. Each test has a _data slot that Qt Test runs
// first to fill the table, then the test slot runs once per row.
class TestKanaRules : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReadNumbersAsTheyAreSaid_data();
    void shouldReadNumbersAsTheyAreSaid();
    void shouldLeaveKanjiNumeralsOfWordsAlone_data();
    void shouldLeaveKanjiNumeralsOfWordsAlone();
    void shouldReadPlainNumbers_data();
    void shouldReadPlainNumbers();
    void shouldReadLatinLettersByName_data();
    void shouldReadLatinLettersByName();
    void shouldReadPartsOfPlaceNames_data();
    void shouldReadPartsOfPlaceNames();
    void shouldRewriteKanaTheVoiceCannotSay_data();
    void shouldRewriteKanaTheVoiceCannotSay();
};

void TestKanaRules::shouldReadNumbersAsTheyAreSaid_data()
{
    QTest::addColumn<QString>("text");
    // Characters of the text that the reading covers, counter included: 11丁目 gives 4, two digits
    // and two kanji.
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("kana");

    const auto s = [](const char *u) { return QString::fromUtf8(u); };
    // Digit and kanji numeral must give the same reading. The numeral's end changes with the
    // counter: イチ becomes イッ before チョーメ, but stays イチ before ゴー in 1号.
    QTest::newRow("1丁目") << s("1丁目") << 3 << s("イッチョーメ");
    QTest::newRow("一丁目") << s("一丁目") << 3 << s("イッチョーメ");
    QTest::newRow("3丁目") << s("3丁目") << 3 << s("サンチョーメ");
    QTest::newRow("4丁目") << s("4丁目") << 3 << s("ヨンチョーメ");
    QTest::newRow("六丁目") << s("六丁目") << 3 << s("ロクチョーメ");
    QTest::newRow("7丁目") << s("7丁目") << 3 << s("ナナチョーメ");
    QTest::newRow("八丁目") << s("八丁目") << 3 << s("ハッチョーメ");
    QTest::newRow("9丁目") << s("9丁目") << 3 << s("キューチョーメ");
    QTest::newRow("十丁目") << s("十丁目") << 3 << s("ジュッチョーメ");
    QTest::newRow("11丁目") << s("11丁目") << 4 << s("ジューイッチョーメ");
    QTest::newRow("二十丁目") << s("二十丁目") << 4 << s("ニジュッチョーメ");
    QTest::newRow("5丁") << s("5丁") << 2 << s("ゴチョー");
    QTest::newRow("1号") << s("1号") << 2 << s("イチゴー");
    QTest::newRow("4号") << s("4号") << 2 << s("ヨンゴー");
    QTest::newRow("9番") << s("9番") << 2 << s("キューバン");
    // The longer counter wins: 番地 is taken whole, giving length 4, instead of 番 with 地 left over.
    QTest::newRow("12番地") << s("12番地") << 4 << s("ジューニバンチ");
    // 条 takes other forms of the digits: ヨ, シチ and ク, where 丁目 has ヨン, ナナ and キュー.
    QTest::newRow("4条") << s("4条") << 2 << s("ヨジョー");
    QTest::newRow("7条") << s("7条") << 2 << s("シチジョー");
    QTest::newRow("9条") << s("9条") << 2 << s("クジョー");
    QTest::newRow("1線") << s("1線") << 2 << s("イッセン");
    QTest::newRow("一区") << s("一区") << 2 << s("イック");
    QTest::newRow("六区") << s("六区") << 2 << s("ロック");
    QTest::newRow("plain 10") << s("10") << 2 << s("ジュー");
    // 年 is not treated as a counter, so only the four digits are covered and 年 is left to be read
    // separately.
    QTest::newRow("digits, no counter") << s("2024年") << 4 << s("ニセンニジューヨン");
}

void TestKanaRules::shouldReadNumbersAsTheyAreSaid()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, kana);
    const FixedReading r = readNumberAt(text, 0);
    QCOMPARE(r.kana, kana);
    QCOMPARE(int(r.length), length);
}

// A kanji numeral may simply be part of a name, so it needs stronger evidence than a digit. 4条 is
// read as a number but 三条 is not, and 八丁目 is read while 八丁堀 is left alone.
void TestKanaRules::shouldLeaveKanjiNumeralsOfWordsAlone_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("一ツ橋") << QStringLiteral("一ツ橋");
    QTest::newRow("十日町") << QStringLiteral("十日町");
    QTest::newRow("三条 is a place name") << QStringLiteral("三条");
    QTest::newRow("八丁堀") << QStringLiteral("八丁堀");
    QTest::newRow("not a number") << QStringLiteral("本町");
}

void TestKanaRules::shouldLeaveKanjiNumeralsOfWordsAlone()
{
    QFETCH(QString, text);
    QCOMPARE(readNumberAt(text, 0).length, 0);
}

void TestKanaRules::shouldReadPlainNumbers_data()
{
    QTest::addColumn<qint64>("n");
    QTest::addColumn<QString>("kana");
    QTest::newRow("0") << qint64(0) << QStringLiteral("ゼロ");
    QTest::newRow("4") << qint64(4) << QStringLiteral("ヨン");
    QTest::newRow("7") << qint64(7) << QStringLiteral("ナナ");
    QTest::newRow("10") << qint64(10) << QStringLiteral("ジュー");
    QTest::newRow("100") << qint64(100) << QStringLiteral("ヒャク");
    QTest::newRow("300") << qint64(300) << QStringLiteral("サンビャク");
    QTest::newRow("600") << qint64(600) << QStringLiteral("ロッピャク");
    QTest::newRow("800") << qint64(800) << QStringLiteral("ハッピャク");
    QTest::newRow("1000") << qint64(1000) << QStringLiteral("セン");
    QTest::newRow("3000") << qint64(3000) << QStringLiteral("サンゼン");
    // Zero places are silent: 2024 is ニセン, ニジュー and ヨン, with nothing said for the hundreds.
    QTest::newRow("2024") << qint64(2024) << QStringLiteral("ニセンニジューヨン");
    // イチ is spoken before マン, but not before セン, ヒャク or ジュー.
    QTest::newRow("10000") << qint64(10000) << QStringLiteral("イチマン");
    QTest::newRow("230000") << qint64(230000) << QStringLiteral("ニジューサンマン");
}

void TestKanaRules::shouldReadPlainNumbers()
{
    QFETCH(qint64, n);
    QFETCH(QString, kana);
    QCOMPARE(numberKana(n), kana);
}

void TestKanaRules::shouldReadLatinLettersByName_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("kana");
    // Reading stops at the first character that is not a Latin letter, so 駅 is not covered.
    QTest::newRow("JR") << QStringLiteral("JR駅") << 2 << QStringLiteral("ジェイアール");
    QTest::newRow("NHK") << QStringLiteral("NHK前") << 3 << QStringLiteral("エヌエイチケー");
    QTest::newRow("lower case") << QStringLiteral("jr") << 2 << QStringLiteral("ジェイアール");
    QTest::newRow("none") << QStringLiteral("駅") << 0 << QString();
    QTest::newRow("one letter, the whole text") << QStringLiteral("A") << 1 << QStringLiteral("エー");
}

void TestKanaRules::shouldReadLatinLettersByName()
{
    QFETCH(QString, text);
    QFETCH(int, length);
    QFETCH(QString, kana);
    const FixedReading r = readLatinAt(text, 0);
    QCOMPARE(int(r.length), length);
    QCOMPARE(r.kana, kana);
}

void TestKanaRules::shouldReadPartsOfPlaceNames_data()
{
    QTest::addColumn<QString>("text");
    // Zero-based position in the text. The characters before it matter, so the whole name is
    // passed and not just the part: 上丁 is read at 2 in 青山上丁, but not at 0 when it starts the name.
    QTest::addColumn<int>("at");
    QTest::addColumn<int>("length");
    QTest::addColumn<QString>("kana");
    QTest::newRow("上丁 after a name") << QStringLiteral("青山上丁") << 2 << 2 << QStringLiteral("カミチョー");
    QTest::newRow("上丁 starting a name") << QStringLiteral("上丁") << 0 << 0 << QString();
    QTest::newRow("入口") << QStringLiteral("荒巻入口") << 2 << 2 << QStringLiteral("イリグチ");
    QTest::newRow("通り after kana") << QStringLiteral("ななかまど通り") << 5 << 2 << QStringLiteral("ドーリ");
    QTest::newRow("通 ending a name") << QStringLiteral("中央通") << 2 << 1 << QStringLiteral("ドーリ");
    // 通 ends this name as it does 中央通, yet the preceding 交 makes it part of the word 交通, so it
    // gets no reading.
    QTest::newRow("交通 stays") << QStringLiteral("中央交通") << 3 << 0 << QString();
    QTest::newRow("通 inside a word stays") << QStringLiteral("中央通信") << 2 << 0 << QString();
    QTest::newRow("大通") << QStringLiteral("大通中丁") << 0 << 2 << QStringLiteral("オオドーリ");
    QTest::newRow("橋 voiced") << QStringLiteral("牛島橋") << 2 << 1 << QStringLiteral("バシ");
    QTest::newRow("大橋") << QStringLiteral("秋田大橋") << 2 << 2 << QStringLiteral("オオハシ");
    // 橋 is voiced to バシ after a name such as 牛島, but 高橋 is left to its ordinary reading.
    QTest::newRow("高橋 stays") << QStringLiteral("高橋") << 1 << 0 << QString();
    QTest::newRow("寺 after a name") << QStringLiteral("大悲寺前") << 2 << 1 << QStringLiteral("ジ");
    QTest::newRow("出張所") << QStringLiteral("飯田川出張所前") << 3 << 3 << QStringLiteral("シュッチョージョ");
    // The neighbours decide: ヶ between parts of a name is ガ, after a numeral it is left alone, as
    // is ケ in a katakana word.
    QTest::newRow("ヶ between names") << QStringLiteral("あさひヶ丘") << 3 << 1 << QStringLiteral("ガ");
    QTest::newRow("ヶ after a numeral stays") << QStringLiteral("一ヶ所") << 1 << 0 << QString();
    QTest::newRow("ケ between katakana stays") << QStringLiteral("ケーキ") << 0 << 0 << QString();
    QTest::newRow("小 of a school") << QStringLiteral("赤坂小前") << 2 << 1 << QStringLiteral("ショー");
    QTest::newRow("校 of 小学校 stays") << QStringLiteral("旭川小学校前") << 4 << 0 << QString();
    QTest::newRow("a numeral with ッ") << QStringLiteral("四ッ角") << 0 << 3 << QStringLiteral("ヨツカド");
    // Only the numeral and ツ are covered, leaving 屋, while the 四ッ角 row takes all three characters
    // because the sound of 角 changes too.
    QTest::newRow("a numeral with ツ") << QStringLiteral("三ツ屋") << 0 << 2 << QStringLiteral("ミツ");
}

void TestKanaRules::shouldReadPartsOfPlaceNames()
{
    QFETCH(QString, text);
    QFETCH(int, at);
    QFETCH(int, length);
    QFETCH(QString, kana);
    const FixedReading r = readNamePartAt(text, at);
    QCOMPARE(int(r.length), length);
    QCOMPARE(r.kana, kana);
}

void TestKanaRules::shouldRewriteKanaTheVoiceCannotSay_data()
{
    QTest::addColumn<QString>("kana");
    QTest::addColumn<QString>("safe");
    // The long mark becomes the vowel of the kana before it, so ロー gives ロオ, and the small ェ after
    // ウ becomes full size.
    QTest::newRow("ropeway") << QStringLiteral("ロープウェイ") << QStringLiteral("ロオプウエイ");
    QTest::newRow("we wi wo") << QStringLiteral("ウィウェウォ") << QStringLiteral("ウイウエウオ");
    QTest::newRow("v row") << QStringLiteral("ヴァヴィヴヴェヴォ") << QStringLiteral("バビブベボ");
    QTest::newRow("joined stay") << QStringLiteral("ティシェファ") << QStringLiteral("ティシェファ");
    QTest::newRow("yoon stay") << QStringLiteral("キャンプ") << QStringLiteral("キャンプ");
    QTest::newRow("lone small") << QStringLiteral("ャァ") << QStringLiteral("ヤア");
    // ン has no vowel to repeat, so the long mark is dropped.
    QTest::newRow("long vowel after n") << QStringLiteral("ンー") << QStringLiteral("ン");
    // ッ is removed before the vowel イ but kept before タ, both within one text.
    QTest::newRow("stop before a vowel") << QStringLiteral("カッイ、カッタ") << QStringLiteral("カイ、カッタ");
    QTest::newRow("old kana") << QStringLiteral("ヰヱヲヵヶヮ") << QStringLiteral("イエオカケワ");
    // After a joined pair the vowel comes from the small kana: キョー gives キョオ. Punctuation passes
    // through unchanged.
    QTest::newRow("pauses pass") << QStringLiteral("ツギワ、トーキョー。") << QStringLiteral("ツギワ、トオキョオ。");
}

void TestKanaRules::shouldRewriteKanaTheVoiceCannotSay()
{
    QFETCH(QString, kana);
    QFETCH(QString, safe);
    QCOMPARE(voiceSafeKana(kana), safe);
}

QTEST_GUILESS_MAIN(TestKanaRules)
#include "tst_kanarules.moc"
