// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/regularfile.h"
#include "core/io/writefile.h"
#include "core/tape/pcmstream.h"
#include "core/tape/readingsfile.h"
#include "core/tape/tapefile.h"
#include "platform/speech/kanareader.h"
#include "platform/speech/realspeechengine.h"
#include "platform/speech/speechadjustdialog.h"
#include "platform/speechsettings.h"
#include "testsupport.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>

#include <thread>

#include <cerrno>
#include <sys/stat.h>

using namespace carnea;

namespace {

// Takes every stream, as an output device would, or refuses them all.
struct OutputLog
{
    // In the order in which they were started, so the tests pick a speech by its index. Shared
    // ownership keeps a stream readable here after the engine has dropped it.
    std::vector<std::shared_ptr<PcmStream>> streams;
    int stops = 0;
    // Set by a test to make start() fail as if no device could be opened.
    bool refuse = false;
};

// The engine owns this output through a unique_ptr, so the tests cannot reach it afterwards. It
// therefore holds a reference to a log that the test object keeps.
class RecordingOutput : public SpeechOutput
{
public:
    explicit RecordingOutput(OutputLog &log)
        : m_log(log)
    {
    }
    bool start(std::shared_ptr<PcmStream> stream) override
    {
        // A refused stream is not recorded, so the log holds accepted ones alone.
        if (m_log.refuse)
            return false;
        m_log.streams.push_back(std::move(stream));
        return true;
    }
    void stop() override { ++m_log.stops; }

private:
    OutputLog &m_log;
};

// Waits (a bounded while) for the writer to finish and counts the samples.
qint64 finishedLength(PcmStream &stream)
{
    // Waits up to 1000 times 5 ms, about five seconds. The -1 tells a writer that did not finish
    // from one that wrote nothing.
    for (int i = 0; i < 1000 && !stream.finished(); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    return stream.finished() ? stream.written() : -1;
}

bool hasKanji(const QString &text)
{
    // Goes by code points, as a kanji beyond the BMP takes two QChars.
    for (const uint c : text.toUcs4()) {
        if (c >= 0x3400 && c <= 0x9FFF)
            return true;
    }
    return false;
}

} // namespace

// Runs the real engine against an output that only records. init gives each test a new engine and
// an empty log, and cleanup removes the settings file, so readings, areas and voices set in one
// test do not reach the next. Many tests compare kana(), the text made for the voice. Others
// measure how long the synthesized sound is, because a kana that is spelled out instead of said
// shows up as extra length.
class TestRealSpeechEngine : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void shouldReadKanjiAsWords_data();
    void shouldReadKanjiAsWords();
    void shouldLetAReadingWinOverTheDictionary();
    void shouldReadTownsAsTheAreaReadsThem_data();
    void shouldReadTownsAsTheAreaReadsThem();
    void shouldReadStopNamesAsTheirAreaDoes_data();
    void shouldReadStopNamesAsTheirAreaDoes();
    void shouldSayEveryKanjiOfAName_data();
    void shouldSayEveryKanjiOfAName();
    void shouldNeverHandTheVoiceAKanji_data();
    void shouldNeverHandTheVoiceAKanji();
    void shouldSpeakAKanjiTextAsLongAsItsKana();
    void shouldNeverSpellAKanaOut();
    void shouldSayTheSampleRouteWithoutSpelling();
    void shouldStopThePcmOnSilence();
    void shouldAnswerMinusOneWhenNoOutputTakesTheSpeech();
    void shouldKeepTheVoiceOfTheAdjustDialog();
    void shouldReadTheSpeechSettings_data();
    void shouldReadTheSpeechSettings();
    void shouldKeepTheOldSettingsWhenTheyCannotBeWritten_data();
    void shouldKeepTheOldSettingsWhenTheyCannotBeWritten();

private:
    QTemporaryDir m_dir;
    // Declared before m_engine and so destroyed after it, because the engine's output refers to
    // this log.
    OutputLog m_log;
    std::unique_ptr<RealSpeechEngine> m_engine;
};

void TestRealSpeechEngine::initTestCase() { QVERIFY(m_dir.isValid()); }

void TestRealSpeechEngine::init()
{
    // Emptied in place, so it also resets refuse and stops, and the reference given to the next
    // output is good.
    m_log = OutputLog();
    QString error;
    // speech.ini does not exist at this point, so each engine starts without stored settings.
    m_engine = RealSpeechEngine::create(std::make_unique<RecordingOutput>(m_log),
                                        m_dir.filePath(QStringLiteral("speech.ini")), &error);
    QVERIFY2(m_engine, qPrintable(error));
}

void TestRealSpeechEngine::cleanup()
{
    // The engine goes before the file, so that none is left that could write it again.
    m_engine.reset();
    // This also takes away the FIFO that one test puts in the place of the settings file.
    QFile::remove(m_dir.filePath(QStringLiteral("speech.ini")));
}

// Pairs written text with the katakana expected from kana(). The expected forms follow speech: the
// particles は and へ come out as ワ and エ, and the long vowels of 東京 as ー.
void TestRealSpeechEngine::shouldReadKanjiAsWords_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kana");
    QTest::newRow("a place name") << QStringLiteral("東京駅前") << QStringLiteral("トーキョーエキマエ");
    QTest::newRow("particles as spoken") << QStringLiteral("次は東京へ") << QStringLiteral("ツギワトーキョーエ");
    QTest::newRow("pauses kept") << QStringLiteral("次は、市民病院前です。")
                                 << QStringLiteral("ツギワ、シミンビョーインマエデス。");
    QTest::newRow("built-in reading of お降り") << QStringLiteral("お降りください") << QStringLiteral("オオリクダサイ");
    QTest::newRow("built-in reading of お降りの方")
        << QStringLiteral("お降りの方は") << QStringLiteral("オオリノカタワ");
    // 第2 becomes ダイニ, while ロープウェイ is katakana already and comes out unchanged.
    QTest::newRow("digits read as a number, katakana pass")
        << QStringLiteral("第2ロープウェイ") << QStringLiteral("ダイニロープウェイ");
    QTest::newRow("full-width digits folded") << QStringLiteral("１２") << QStringLiteral("ジューニ");
    QTest::newRow("counter after digits") << QStringLiteral("高砂5丁目") << QStringLiteral("タカサゴゴチョーメ");
    // 一 before 丁目 is said イッ, not イチ, whereas the 5 in the row above keeps its plain ゴ.
    QTest::newRow("counter after a kanji numeral")
        << QStringLiteral("本町一丁目") << QStringLiteral("ホンマチイッチョーメ");
    QTest::newRow("号 after digits") << QStringLiteral("国道4号線") << QStringLiteral("コクドーヨンゴーセン");
    // The numeral's reading depends on its counter: 7 before 条 is シチ here, and 4 before 号 is ヨン in
    // the row above.
    QTest::newRow("条 after digits") << QStringLiteral("北7条西") << QStringLiteral("キタシチジョーニシ");
    QTest::newRow("Latin initials") << QStringLiteral("JR駅前") << QStringLiteral("ジェイアールエキマエ");
    QTest::newRow("Latin initials before a kanji") << QStringLiteral("NHK前") << QStringLiteral("エヌエイチケーマエ");
    // 方 means a person here and is カタ; ホー would be the reading for a direction.
    QTest::newRow("方 of a person after の")
        << QStringLiteral("お乗り換えの方はお知らせください") << QStringLiteral("オノリカエノカタワオシラセクダサイ");
    QTest::newRow("お客様") << QStringLiteral("お客様にお願いします") << QStringLiteral("オキャクサマニオネガイシマス");
    // ヶ is said ガ between the parts of a name, and so is the full-size ケ in the next row.
    QTest::newRow("ヶ between the parts of a name") << QStringLiteral("つつじヶ丘") << QStringLiteral("ツツジガオカ");
    QTest::newRow("ケ between kanji") << QStringLiteral("霞ケ関") << QStringLiteral("カスミガセキ");
    QTest::newRow("a numeral counted with ッ") << QStringLiteral("健軍四ッ角") << QStringLiteral("ケングンヨツカド");
    QTest::newRow("館 after a name") << QStringLiteral("おれんじ館") << QStringLiteral("オレンジカン");
    // The place in the name decides the reading. 下 is シタ after 会社 but シモ at the head of 下阿光坊; 上 is
    // カミ in 上坪 and 賞田上 but ウエ in 仙台坂上.
    QTest::newRow("下 after a word") << QStringLiteral("会社下") << QStringLiteral("カイシャシタ");
    QTest::newRow("下 starting a name") << QStringLiteral("下阿光坊") << QStringLiteral("シモアコウボウ");
    QTest::newRow("上 starting a name") << QStringLiteral("上坪") << QStringLiteral("カミツボ");
    QTest::newRow("上 ending a name after a town") << QStringLiteral("賞田上") << QStringLiteral("ショウダカミ");
    QTest::newRow("中 ending a name after 団地")
        << QStringLiteral("東が丘団地中") << QStringLiteral("ヒガシガオカダンチナカ");
    QTest::newRow("坂 after a name, voiced") << QStringLiteral("かんかん坂入口") << QStringLiteral("カンカンザカイリグチ");
    QTest::newRow("坂 of a town after a name, voiced") << QStringLiteral("仙台坂上") << QStringLiteral("センダイザカウエ");
    QTest::newRow("館前 after a name") << QStringLiteral("みらい館前") << QStringLiteral("ミライカンマエ");
    QTest::newRow("口 after の") << QStringLiteral("井手の口") << QStringLiteral("イデノクチ");
    // The letters are full-width here and read by their meaning, unlike JR and NHK, which are read
    // letter by letter.
    QTest::newRow("IC of a motorway") << QStringLiteral("人吉ＩＣ前") << QStringLiteral("ヒトヨシインターチェンジマエ");
    QTest::newRow("a word only Open JTalk's dictionary knows")
        << QStringLiteral("人吉産交") << QStringLiteral("ヒトヨシサンコー");
    // The brackets leave no pause in the kana, and 下 is シタ as it is after a word.
    QTest::newRow("a note in brackets read as a name of its own")
        << QStringLiteral("東麻布一丁目（東京タワー下）") << QStringLiteral("ヒガシアザブイッチョーメトーキョータワーシタ");
    // 館 is ヤカタ after の but カン directly after a name, as in おれんじ館.
    QTest::newRow("館 after の") << QStringLiteral("文化の館") << QStringLiteral("ブンカノヤカタ");
    QTest::newRow("橋 of a word stays") << QStringLiteral("東跨線橋") << QStringLiteral("ヒガシコセンキョー");
    // 橋 standing alone after ノ is ハシ; as the end of the word 跨線橋 in the row above it is キョー.
    QTest::newRow("橋 after ノ") << QStringLiteral("二ノ橋") << QStringLiteral("ニノハシ");
    QTest::newRow("a school by its first character") << QStringLiteral("赤坂小前") << QStringLiteral("アカサカショーマエ");
    QTest::newRow("番町 after a number") << QStringLiteral("東五番町") << QStringLiteral("ヒガシゴバンチョー");
    QTest::newRow("前 ending a name and its note")
        << QStringLiteral("アリーナ前（市民会館前）") << QStringLiteral("アリーナマエシミンカイカンマエ");
    // No area is set in this test. With 熊本県 as the area the same text gives ヒノキマチ, as
    // shouldReadStopNamesAsTheirAreaDoes shows.
    QTest::newRow("町 as most of the country reads it") << QStringLiteral("檜町") << QStringLiteral("ヒノキチョー");
}

void TestRealSpeechEngine::shouldReadKanjiAsWords()
{
    QFETCH(QString, text);
    QFETCH(QString, kana);
    QCOMPARE(m_engine->kana(text), kana);
}

void TestRealSpeechEngine::shouldLetAReadingWinOverTheDictionary()
{
    // The answer before any readings are set, so that the changes below can be put down to
    // setReadings.
    QCOMPARE(m_engine->kana(QStringLiteral("本町一丁目")), QStringLiteral("ホンマチイッチョーメ"));
    // Both entries match the start of 本町一丁目. The longer one is listed second, so it is not the
    // order of the list that decides.
    m_engine->setReadings({{QStringLiteral("本町"), QStringLiteral("ホンチョー")},
                           {QStringLiteral("本町一丁目"), QStringLiteral("モトマチイッチョーメ")}});
    // The longest written form wins.
    QCOMPARE(m_engine->kana(QStringLiteral("次は本町一丁目です")), QStringLiteral("ツギワモトマチイッチョーメデス"));
    QCOMPARE(m_engine->kana(QStringLiteral("本町です")), QStringLiteral("ホンチョーデス"));
    // A readings entry also replaces a built-in one.
    m_engine->setReadings({{QStringLiteral("お降り"), QStringLiteral("オクダリ")}});
    // Without the entry, お降り is read オオリ.
    QCOMPARE(m_engine->kana(QStringLiteral("お降り")), QStringLiteral("オクダリ"));
}

// All rows read the same name, 本町一丁目, so the areas alone make the difference. An empty string
// means that no area is set.
void TestRealSpeechEngine::shouldReadTownsAsTheAreaReadsThem_data()
{
    QTest::addColumn<QString>("voiceArea");
    QTest::addColumn<QString>("routeArea");
    QTest::addColumn<QString>("kana");
    QTest::newRow("Muroran") << QStringLiteral("北海道室蘭市") << QString() << QStringLiteral("ホンチョウイッチョーメ");
    QTest::newRow("Osaka, by most of its towns")
        << QStringLiteral("大阪府") << QString() << QStringLiteral("ホンマチイッチョーメ");
    // The two areas disagree about 本町, so the result tells which one is asked first.
    QTest::newRow("the route's area first")
        << QStringLiteral("大阪府") << QStringLiteral("北海道室蘭市") << QStringLiteral("ホンチョウイッチョーメ");
    QTest::newRow("anywhere: the dictionary") << QString() << QString() << QStringLiteral("ホンマチイッチョーメ");
}

void TestRealSpeechEngine::shouldReadTownsAsTheAreaReadsThem()
{
    QFETCH(QString, voiceArea);
    QFETCH(QString, routeArea);
    QFETCH(QString, kana);
    // Both setters are called in each row, also with an empty string, which must act like no area
    // at all.
    m_engine->setVoiceArea(voiceArea);
    m_engine->setRouteArea(routeArea);
    QCOMPARE(m_engine->kana(QStringLiteral("本町一丁目")), kana);
}

void TestRealSpeechEngine::shouldReadStopNamesAsTheirAreaDoes_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kana");
    // 口 keeps the voicing the whole name gives it after the town 京町.
    QTest::newRow("a word after a town") << QStringLiteral("熊本県") << QStringLiteral("京町口")
                                         << QStringLiteral("キョウマチグチ");
    // 町 as most towns of the area read it: マチ in Kumamoto, チョウ in Hokkaido.
    QTest::newRow("町 in Kumamoto") << QStringLiteral("熊本県") << QStringLiteral("檜町")
                                    << QStringLiteral("ヒノキマチ");
    // Same text as in the row above; the area alone turns マチ into チョー.
    QTest::newRow("町 in Hokkaido") << QStringLiteral("北海道") << QStringLiteral("檜町")
                                    << QStringLiteral("ヒノキチョー");
    // Read by its meaning here, not letter by letter.
    QTest::newRow("BC of a bus centre") << QStringLiteral("岡山県") << QStringLiteral("表町BC")
                                        << QStringLiteral("オモテチョウバスセンター");
    // A town of a district, named without its district.
    QTest::newRow("a town of a district") << QStringLiteral("熊本県") << QStringLiteral("山都町役場入口")
                                          << QStringLiteral("ヤマトチョウヤクバイリグチ");
    // A town the prefecture does not have, read one way in the whole country.
    QTest::newRow("a town of elsewhere") << QStringLiteral("熊本県") << QStringLiteral("喜多美町")
                                         << QStringLiteral("キタミチョウ");
}

void TestRealSpeechEngine::shouldReadStopNamesAsTheirAreaDoes()
{
    QFETCH(QString, area);
    QFETCH(QString, text);
    QFETCH(QString, kana);
    // Only the voice area is set; the new engine from init has been given no route area.
    m_engine->setVoiceArea(area);
    QCOMPARE(m_engine->kana(text), kana);
}

void TestRealSpeechEngine::shouldSayEveryKanjiOfAName_data()
{
    // Names with kanji neither dictionary has a reading for: each is read by
    // the table of single kanji, none is left out.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("kana");
    QTest::newRow("in a run of kanji: on") << QStringLiteral("峙原") << QStringLiteral("ジハラ");
    QTest::newRow("after a word of the dictionary") << QStringLiteral("中掫") << QStringLiteral("チューソウ");
    QTest::newRow("before words of the dictionary")
        << QStringLiteral("峙原入口") << QStringLiteral("ジハライリグチ");
    // 俣 stands in a run of kanji, where an on reading would be taken if there were one.
    QTest::newRow("without an on reading: kun") << QStringLiteral("仮俣") << QStringLiteral("カリマタ");
    QTest::newRow("a name of one kanji: kun") << QStringLiteral("俣") << QStringLiteral("マタ");
    // The same 峙 is ジ in 峙原. Here の stands beside it instead of another kanji, so it gets its kun
    // reading.
    QTest::newRow("beside kana: kun") << QStringLiteral("峙の森") << QStringLiteral("ソバダツノモリ");
    // 𠮷 is a surrogate pair in a QString, so the lookup has to work with whole code points. It
    // gets キチ, the reading of 吉.
    QTest::newRow("by its variant, beyond the BMP") << QStringLiteral("𠮷田") << QStringLiteral("キチタ");
}

void TestRealSpeechEngine::shouldSayEveryKanjiOfAName()
{
    QFETCH(QString, text);
    QFETCH(QString, kana);
    QCOMPARE(m_engine->kana(text), kana);
}

// Texts for which no exact kana is laid down; the test checks what the result may contain.
void TestRealSpeechEngine::shouldNeverHandTheVoiceAKanji_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("a rare kanji") << QStringLiteral("𠮷野家");
    QTest::newRow("unknown compound") << QStringLiteral("鬱鬱鬱");
    QTest::newRow("symbols") << QStringLiteral("★〒※→①");
    // There is no sound before it that it could lengthen, so the result must not begin with it.
    QTest::newRow("a long vowel alone") << QStringLiteral("ー");
}

void TestRealSpeechEngine::shouldNeverHandTheVoiceAKanji()
{
    QFETCH(QString, text);
    const QString kana = m_engine->kana(text);
    QVERIFY2(!hasKanji(kana), qPrintable(kana));
    // isLetterOrNumber() is also true for kanji, so this check alone would let them through; the
    // hasKanji check above is what keeps them out.
    for (const QChar c : kana)
        QVERIFY2(c == u'ー' || c == u'、' || c == u'。' || c == u' ' || (c >= u'ァ' && c <= u'ヴ')
                     || c.isLetterOrNumber(),
                 qPrintable(kana));
    QVERIFY(!kana.startsWith(u'ー'));
}

void TestRealSpeechEngine::shouldSpeakAKanjiTextAsLongAsItsKana()
{
    const SpeechVoice voice;
    const auto kanji = m_engine->synth().synthesize(m_engine->kana(QStringLiteral("東京駅前")), voice);
    const auto kana = m_engine->synth().synthesize(QStringLiteral("トーキョーエキマエ"), voice);
    // Two empty results would differ by 0 and pass the next check.
    QVERIFY(!kana.empty());
    // The same kana said twice: the same length to a few samples.
    QVERIFY2(qAbs(qint64(kanji.size()) - qint64(kana.size())) < 100,
             qPrintable(QStringLiteral("%1 %2").arg(kanji.size()).arg(kana.size())));

    // Spoken through the output: a stream of about that length.
    QCOMPARE(m_engine->Speak(QStringLiteral("東京駅前")), 0);
    QCOMPARE(m_log.streams.size(), size_t(1));
    // The samples are written while the test goes on, so it waits for the end before counting. A
    // timeout gives -1, which the next comparison refuses.
    const qint64 samples = finishedLength(*m_log.streams[0]);
    QVERIFY(qAbs(samples - qint64(kana.size())) < 100);
    const double seconds = double(samples) / m_log.streams[0]->sampleRate();
    // The checks above only compare one sound with another; this one holds the length itself to a
    // plausible range for the name.
    QVERIFY2(seconds > 0.5 && seconds < 2.0, qPrintable(QString::number(seconds)));
}

// Measures instead of listening: each item is set between ロープ and イ, and the words that take too
// long are collected, so that a failure names all of them at once.
void TestRealSpeechEngine::shouldNeverSpellAKanaOut()
{
    // eSpeak NG spells a kana it cannot say as "Japanese letter", 0.7 s and
    // more of English; said, a kana takes about 0.1 s. Every katakana alone
    // and every kana with a small kana after it, inside a word (ロープ…イ,
    // where the voice is most easily thrown), must stay well below that.
    const SpeechVoice voice;
    const int rate = m_engine->synth().sampleRate();
    const auto seconds = [&](const QString &kana) {
        return double(m_engine->synth().synthesize(kana, voice).size()) / rate;
    };
    // The yardstick is the same frame with an ordinary カ in the middle.
    const double plain = seconds(QStringLiteral("ロープカイ"));
    // A voice that gives no sound would otherwise pass, as no word would ever be longer than the
    // limit.
    QVERIFY(plain > 0.2);
    const QString smalls = QStringLiteral("ァィゥェォャュョヮッ");
    QStringList items;
    // The range from ァ to ヺ has 90 characters. Of these, 80 are not in smalls and are also
    // combined with each of its 10 kana, which makes 890 items before the three added below.
    for (char16_t c = u'ァ'; c <= u'ヺ'; ++c) {
        items << QString(QChar(c));
        if (!smalls.contains(QChar(c))) {
            for (const QChar s : smalls)
                items << QString(QChar(c)) + s;
        }
    }
    items << QStringLiteral("ー") << QStringLiteral("ンー") << QStringLiteral("ッー");
    QStringList spelled;
    for (const QString &item : items) {
        const QString word = QStringLiteral("ロープ") + item + QStringLiteral("イ");
        // An item of two kana that are said adds about 0.2 s at most, well within 0.45; one that
        // is spelled out adds 0.7 s and more, which goes over.
        if (seconds(word) > plain + 0.45)
            spelled << word;
    }
    QVERIFY2(spelled.isEmpty(), qPrintable(spelled.join(u' ')));
}

void TestRealSpeechEngine::shouldSayTheSampleRouteWithoutSpelling()
{
    const QString samples = QStringLiteral(CARNEA_SOURCE_DIR "/samples/");
    const FileReadResult file = readRegularFile(samples + QStringLiteral("12tp.csv"), 1 << 20);
    QVERIFY(file.ok());
    TapeTable table;
    QCOMPARE(loadTapeData(file.data, table), TapeLoadError::None);
    // Set before the loop, as kana() must already use the sample's own readings when it reads the
    // entries.
    m_engine->setReadings(readReadingsFile(samples + QStringLiteral("readings.csv")).entries);
    const SpeechVoice voice;
    const int rate = m_engine->synth().sampleRate();
    // A table with hardly any entries would let the loop pass without having tested much.
    QVERIFY(table.entries.size() > 20);
    for (const TapeEntry &entry : table.entries) {
        // Said, a kana takes about 0.14 s; a spelled-out one adds 0.7 s.
        const QString kana = m_engine->kana(entry.TapeText);
        const double seconds = double(m_engine->synth().synthesize(kana, voice).size()) / rate;
        // The limit grows with the text: five kana may take 0.2 * 5 + 0.3 = 1.3 s. Said, they take
        // about 0.7 s; with one of them spelled out, about 1.4 s.
        QVERIFY2(seconds < 0.2 * kana.size() + 0.3, qPrintable(QStringLiteral("%1: %2 s").arg(kana).arg(seconds)));
    }
}

void TestRealSpeechEngine::shouldStopThePcmOnSilence()
{
    QCOMPARE(m_engine->Speak(QStringLiteral("次は、市民病院前です。お降りの方はお知らせください。")), 0);
    std::shared_ptr<PcmStream> stream = m_log.streams.at(0);
    QCOMPARE(m_engine->Silence(), 0);
    // RecordingOutput::stop() only counts, so a cancelled stream shows that the engine itself
    // cancels it as well as stopping the output.
    QVERIFY(stream->cancelled());
    QCOMPARE(m_log.stops, 1);
    // The writer has to be done before the read below, or a result of 0 could just mean that no
    // sample had come yet.
    finishedLength(*stream);
    float sample = 0;
    QCOMPARE(stream->read(&sample, 1), 0); // nothing more is heard
    // Speaking again cuts the one before.
    m_engine->Speak(QStringLiteral("終点です"));
    // Index 0 is the speech silenced above, so these two calls are streams 1 and 2: the second
    // call must cancel 1 and leave 2 to run to its end.
    m_engine->Speak(QStringLiteral("終点です"));
    QVERIFY(m_log.streams.at(1)->cancelled());
    QVERIFY(!m_log.streams.at(2)->cancelled());
    QVERIFY(finishedLength(*m_log.streams.at(2)) > 0);
}

void TestRealSpeechEngine::shouldAnswerMinusOneWhenNoOutputTakesTheSpeech()
{
    // Starts at 5 so that the 0 checked below must have been written by GetStatus.
    qint32 state = 5;
    QCOMPARE(m_engine->GetStatus(state), 0);
    QCOMPARE(state, 0);
    // The output reads the flag through its reference, so it acts on the next Speak without a new
    // engine.
    m_log.refuse = true;
    m_engine->Speak(QStringLiteral("東京"));
    // The call itself still answers 0; the failure is told through state.
    QCOMPARE(m_engine->GetStatus(state), 0);
    QCOMPARE(state, -1);
    m_log.refuse = false;
    // The -1 does not stick: the next speech that the output takes brings the status back to 0.
    m_engine->Speak(QStringLiteral("東京"));
    m_engine->GetStatus(state);
    QCOMPARE(state, 0);
}

void TestRealSpeechEngine::shouldKeepTheVoiceOfTheAdjustDialog()
{
    QWidget owner;
    QString caption;
    // The runner takes the place of a user at the dialog: it sets the widgets and returns true for
    // OK or false for Cancel, so the test needs no timer as whenOpen does.
    m_engine->setDialogRunner([&](QDialog &d) {
        auto &dialog = static_cast<SpeechAdjustDialog &>(d);
        caption = dialog.windowTitle();
        dialog.sldSpeed->setValue(200);
        dialog.sldPitch->setValue(30);
        dialog.sldVolume->setValue(150);
        dialog.cboArea->setCurrentText(QStringLiteral("北海道室蘭市"));
        dialog.cmdSample->click(); // speaks the sample with these values
        return true;
    });
    QCOMPARE(m_engine->AdjustDialog(&owner, QStringLiteral("音声の調節")), 0);
    QCOMPARE(caption, QStringLiteral("音声の調節"));
    // The click on the sample button is the only speech; closing the dialog starts no other.
    QCOMPARE(m_log.streams.size(), size_t(1));
    QVERIFY(m_log.streams[0]->cancelled()); // closing the dialog ends the sample
    QCOMPARE(m_engine->voice(), (SpeechVoice{200, 30, 150}));
    QCOMPARE(m_engine->voiceArea(), QStringLiteral("北海道室蘭市"));
    // Read back from the file: OK stores the voice and the area as well as putting them to use.
    QCOMPARE(readSpeechSettings(m_dir.filePath(QStringLiteral("speech.ini"))), (SpeechVoice{200, 30, 150}));
    QCOMPARE(readSpeechArea(m_dir.filePath(QStringLiteral("speech.ini"))), QStringLiteral("北海道室蘭市"));

    // Cancel keeps what was there.
    m_engine->setDialogRunner([](QDialog &d) {
        static_cast<SpeechAdjustDialog &>(d).sldSpeed->setValue(90);
        return false;
    });
    m_engine->AdjustDialog(&owner, QStringLiteral("音声の調節"));
    // The speed of 200 from the first round must outlast the 90 set before Cancel.
    QCOMPARE(m_engine->voice().speed, 200);
}

void TestRealSpeechEngine::shouldReadTheSpeechSettings_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("speed");
    QTest::addColumn<int>("pitch");
    QTest::addColumn<int>("volume");
    // 150, 50 and 100 are the defaults. They apply to each value by itself, as the rows with just
    // one or two values show.
    QTest::newRow("empty") << QByteArray() << 150 << 50 << 100;
    QTest::newRow("all") << QByteArray("[voice]\nspeed=120\npitch=60\nvolume=80\n") << 120 << 60 << 80;
    // 9999 is held at 450 and -4 at 0, while the absent volume takes its default of 100. The lines
    // end in CR LF, which must not spoil the numbers.
    QTest::newRow("held to the range") << QByteArray("[voice]\r\nspeed=9999\r\npitch=-4\r\n") << 450 << 0 << 100;
    QTest::newRow("not numbers") << QByteArray("[voice]\nspeed=fast\n") << 150 << 50 << 100;
    // The speed of 100 is outside [voice] and must not count, so the default of 150 stays.
    QTest::newRow("other section") << QByteArray("[other]\nspeed=100\n") << 150 << 50 << 100;
    QTest::newRow("with an area") << QStringLiteral("[voice]\nspeed=120\narea=北海道室蘭市\n").toUtf8() << 120 << 50
                                  << 100;
}

void TestRealSpeechEngine::shouldReadTheSpeechSettings()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, speed);
    QFETCH(int, pitch);
    QFETCH(int, volume);
    // The expected area comes from the row itself: the one row whose bytes contain area= expects
    // it, the others expect an empty string.
    const QString area = QString::fromUtf8(bytes).contains(u"area=") ? QStringLiteral("北海道室蘭市") : QString();
    QCOMPARE(parseSpeechSettings(bytes), (SpeechVoice{speed, pitch, volume}));
    QCOMPARE(parseSpeechArea(bytes), area);
    // Written out and parsed again, the values must stay the same. They are the expected ones,
    // already held to the range, so nothing should change on the way.
    const QByteArray again = formatSpeechSettings(SpeechVoice{speed, pitch, volume}, area);
    QCOMPARE(parseSpeechSettings(again), (SpeechVoice{speed, pitch, volume}));
    QCOMPARE(parseSpeechArea(again), area);
}

void TestRealSpeechEngine::shouldKeepTheOldSettingsWhenTheyCannotBeWritten_data()
{
    QTest::addColumn<QString>("target");
    QTest::newRow("disk full") << QStringLiteral("full");
    QTest::newRow("FIFO") << QStringLiteral("fifo");
}

// A failed write keeps the old file (or the FIFO) as it was and is reported
// by the adjust dialog's status; the voice still holds for the run.
void TestRealSpeechEngine::shouldKeepTheOldSettingsWhenTheyCannotBeWritten()
{
    QFETCH(QString, target);
    const QString path = m_dir.filePath(QStringLiteral("speech.ini"));
    // The exact bytes that the first, successful write leaves in the file, compared with its
    // content at the end.
    const QByteArray old = formatSpeechSettings(SpeechVoice{120, 60, 80});
    if (target == u"fifo") {
        // The FIFO must be refused, not waited on for a reader and not replaced by a plain file.
        QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
    } else {
        QVERIFY(writeSpeechSettings(path, SpeechVoice{120, 60, 80}));
        // Set after the first write has succeeded, so that only the writes from here on meet a
        // full disk.
        setWriteFaultForTesting([](qint64) { return ENOSPC; });
    }
    QString why;
    QVERIFY(!writeSpeechSettings(path, SpeechVoice{200, 30, 150}, &why));
    // The reason begins with the path, so a message built from it names the file.
    QVERIFY2(why.startsWith(path + QStringLiteral(": ")), qPrintable(why));
    QWidget owner;
    m_engine->setDialogRunner([](QDialog &d) {
        static_cast<SpeechAdjustDialog &>(d).sldSpeed->setValue(200);
        return true;
    });
    // 1 reports that the settings were not stored; the same call answers 0 when they were.
    QCOMPARE(m_engine->AdjustDialog(&owner, QStringLiteral("音声の調節")), 1);
    // Taken back before the remaining checks, as the fault is not tied to this engine and would
    // reach later writes.
    setWriteFaultForTesting({});
    QCOMPARE(m_engine->voice().speed, 200);
    if (target == u"fifo") {
        // The path must still be the FIFO; isFile() is true for a plain file only.
        QVERIFY(QFileInfo(path).isFile() == false);
        // QDir::System is needed to list a FIFO. A single entry also means that no half-written
        // file was left beside it.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::System).size(), 1);
    } else {
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), old);
        // The failed writes must leave nothing behind next to the settings file.
        QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files).size(), 1);
    }
}

QTEST_MAIN(TestRealSpeechEngine)
#include "tst_realspeechengine.moc"
