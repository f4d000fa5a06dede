// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/clock.h"
#include "core/io/cp932.h"
#include "core/settings/settingsrecord.h"
#include "platform/speechengine.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QWidget>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace carnea;

namespace {

// Records what the tape asks of its engine.
struct EngineLog
{
    // Each call in the order made, as its name plus any argument, such as "speak a". Tests compare
    // the whole list, so a call added to or moved within a step shows up as a difference.
    QStringList calls;
    qint32 state = 0;       // what the state query answers
    qint32 speakStatus = 0; // what Speak answers
    QList<Reading> readings;
    QWidget *owner = nullptr;
    int destroyed = 0;
};

// Stands in for a real speech engine and answers from the log. It holds the log by reference, so
// the log must outlive it; in return the tests can still read what happened once the tape has
// destroyed the engine.
class FakeEngine : public SpeechEngine
{
public:
    explicit FakeEngine(EngineLog &log)
        : m_log(log)
    {
    }
    // Counting here lets a test tell an engine that was dropped from one that was never made.
    ~FakeEngine() override { ++m_log.destroyed; }
    // Zero means that speech was accepted. With any other status, such as the 5 in
    // shouldEndAStepSilentlyWhenTheEngineFails, the tape must not go on to ask for the state.
    qint32 Speak(const QString &text) override
    {
        m_log.calls << QStringLiteral("speak ") + text;
        return m_log.speakStatus;
    }
    qint32 Silence() override
    {
        m_log.calls << QStringLiteral("silence");
        return 0;
    }
    // The query itself succeeds with 0; the answer that matters travels through the state
    // parameter. A state of -1 makes the tape call Silence once more.
    qint32 GetStatus(qint32 &state) override
    {
        m_log.calls << QStringLiteral("status");
        state = m_log.state;
        return 0;
    }
    qint32 AdjustDialog(QWidget *owner, const QString &caption) override
    {
        m_log.calls << QStringLiteral("adjust ") + caption;
        m_log.owner = owner;
        return 0;
    }
    // Replaces the stored list and leaves calls alone, so loading a route does not disturb the
    // exact call lists that tests compare.
    void setReadings(const QList<Reading> &readings) override { m_log.readings = readings; }

private:
    EngineLog &m_log;
};

// Filters the log down to the texts handed to Speak, in order, for tests that care about what was
// said and not about the silence and status calls around it.
QStringList spoken(const EngineLog &log)
{
    QStringList out;
    for (const QString &c : log.calls) {
        // The prefix is six characters long, so "speak a" yields "a".
        if (c.startsWith(QStringLiteral("speak ")))
            out << c.mid(6);
    }
    return out;
}

} // namespace

// Drives one tape per test through its public calls and button handlers. Route files are written
// into a temporary folder and read by LoadTape; the results are seen in the engine log, the
// channels of the null audio back end, the virtual clock and the tape's signals. The tape refers
// to m_settings and the log, so both are declared before it and outlive it.
class TestTape : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void shouldBeUsableWithAnEngine();
    void shouldStayUnusableWithoutAnEngine();
    void shouldStayUnusableOnVistaAndReadNothing();
    void shouldSpeakEachEntryAndStopAtTheEnd();
    void shouldPutThePointerOnOneWhenBackRightAfterALoad();
    void shouldSilenceBeforeSpeakingAndAgainWhenSpeechCannotStart();
    void shouldPlayTheFixedSoundOnlyForward();
    void shouldPlayFlagSounds_data();
    void shouldPlayFlagSounds();
    void shouldWaitForASynchronousSound();
    void shouldEndAStepSilentlyWhenTheEngineFails();
    void shouldAskForADataStep_data();
    void shouldAskForADataStep();
    void shouldSizeEachTableFromItsOwnFile();
    void shouldDisableTheFrameForABadFile_data();
    void shouldDisableTheFrameForABadFile();
    void shouldNotBlockOnAFifo();
    void shouldHandTheReadingsToTheEngine();
    void shouldStopAndAdjust();
    void shouldMakeTheEngineAtItsFirstUse();
    void shouldBecomeUnusableWhenTheEngineCannotBeMadeAfterAll();
    void shouldDropTheEngineOnRelease();

private:
    void put(const QString &name, const QByteArray &bytes);
    void load(const QString &route = QStringLiteral("12"));
    // Ends in a slash because LoadTape is given its folder in that form.
    QString folder() const { return m_dir->path() + u'/'; }

    std::unique_ptr<QTemporaryDir> m_dir;
    // Virtual time: a wait for a synchronous sound adds to sleptMs instead of holding up the test.
    std::unique_ptr<ManualClock> m_clock;
    // Not owned: mdlSndAPI holds the back end from init until cleanup, and this pointer is valid
    // only in between.
    NullAudioBackend *m_audio = nullptr;
    // The tape sees later changes to this record, so a test may set its sound choices after init
    // has already made the tape.
    SettingsRecord m_settings;
    EngineLog m_log;
    std::unique_ptr<mdlK_Tape> m_tape;
};

// Gives each test its own folder, clock, back end, settings and log, so nothing carries over from
// the test before. The tape is only constructed here; each test calls InitTape itself, after any
// change to the factory or the OS name.
void TestTape::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    m_clock = std::make_unique<ManualClock>();
    auto audio = std::make_unique<NullAudioBackend>();
    // The plain pointer has to be taken before the move, which leaves the local one empty.
    m_audio = audio.get();
    mdlSndAPI::setBackend(std::move(audio));
    m_settings = SettingsRecord();
    m_log = EngineLog();
    m_tape = std::make_unique<mdlK_Tape>(m_settings);
    // A fixed name keeps the outcome independent of the machine running the tests, since the tape
    // turns itself off for one particular OS name.
    m_tape->setOsInfo([] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); });
    m_tape->setEngineFactory([this] { return std::make_unique<FakeEngine>(m_log); });
    // Writes flag1.wav to flag3.wav with the lengths 100, 200 and 300, so the number in each name
    // matches the flag that selects it.
    for (int i = 1; i <= 3; ++i)
        QVERIFY(test::writeFile(m_dir->filePath(QStringLiteral("flag%1.wav").arg(i)), test::toneWav(100 * i)));
    QVERIFY(test::writeFile(m_dir->filePath(QStringLiteral("fixed.wav")), test::toneWav(500)));
}

// The tape goes first, while the back end and the clock it may use are still there. The folder
// goes last, after everything that could have a file in it open.
void TestTape::cleanup()
{
    m_tape.reset();
    mdlSndAPI::setBackend(nullptr);
    m_clock.reset();
    m_dir.reset();
}

// Writes or replaces a file in the test's folder. A failed write marks the test as failed,
// although the return leaves only this helper.
void TestTape::put(const QString &name, const QByteArray &bytes)
{
    QVERIFY(test::writeFile(m_dir->filePath(name), bytes));
}

// The tape adds the rest of the name to the route: route "12" reads 12tp.csv, and readings.csv is
// taken from the same folder.
void TestTape::load(const QString &route) { m_tape->LoadTape(folder(), route); }

// Two stages switch the controls on: InitTape with an engine turns on the frame, and only a loaded
// route turns on the buttons.
void TestTape::shouldBeUsableWithAnEngine()
{
    QCOMPARE(m_tape->frameCaption(), QStringLiteral("音合使用不可"));
    QVERIFY(!m_tape->frameEnabled());
    // The spies are attached after the starting state has been checked and before InitTape, so
    // they count only what the calls below change.
    QSignalSpy caption(m_tape.get(), &mdlK_Tape::frameCaptionChanged);
    QSignalSpy buttons(m_tape.get(), &mdlK_Tape::buttonsEnabledChanged);
    m_tape->InitTape();
    // -1 stands for usable and 0 for unusable. The cast is needed because QCOMPARE wants the same
    // type on both sides.
    QCOMPARE(m_tape->TapeUsable(), qint16(-1));
    QCOMPARE(caption.size(), 1);
    QCOMPARE(caption.first().first().toString(), QStringLiteral("音合使用可"));
    QVERIFY(m_tape->frameEnabled());
    QCOMPARE(buttons.size(), 0); // the buttons wait for a file
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    load();
    QCOMPARE(buttons.size(), 1);
    QVERIFY(m_tape->buttonsEnabled());
    QVERIFY(m_tape->frameEnabled());
}

// A factory that returns null leaves the tape off, yet the route file is still read and the
// pointer still moves; only speech and the controls are missing.
void TestTape::shouldStayUnusableWithoutAnEngine()
{
    m_tape->setEngineFactory([] { return std::unique_ptr<SpeechEngine>(); });
    m_tape->InitTape();
    QCOMPARE(m_tape->TapeUsable(), qint16(0));
    QCOMPARE(m_tape->frameCaption(), QStringLiteral("音合使用不可"));
    QVERIFY(!m_tape->frameEnabled());
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    load();
    // Loaded, but without an engine neither frame nor buttons come on.
    QCOMPARE(m_tape->TapeCount(), 1);
    QVERIFY(!m_tape->frameEnabled());
    QVERIFY(!m_tape->buttonsEnabled());
    // Stepping must cope with having no engine: the pointer goes from 0 to 1 and nothing is
    // spoken.
    m_tape->cmdTapeNext_Click();
    QCOMPARE(m_tape->TapePos(), 1);
}

// The OS name is asked for once by InitTape and once by LoadTape, which is why the counter goes
// from 1 to 2. On a match neither goes any further.
void TestTape::shouldStayUnusableOnVistaAndReadNothing()
{
    int asked = 0;
    m_tape->setOsInfo([&asked] {
        ++asked;
        return QStringLiteral("Windows Vista");
    });
    m_tape->InitTape();
    QCOMPARE(asked, 1);
    QCOMPARE(m_tape->TapeUsable(), qint16(0));
    QCOMPARE(m_tape->frameCaption(), QStringLiteral("音合使用不可"));
    QVERIFY(m_log.calls.isEmpty());
    // Together with the empty call list this shows that no engine was made and thrown away again.
    QCOMPARE(m_log.destroyed, 0);
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    QSignalSpy frame(m_tape.get(), &mdlK_Tape::frameEnabledChanged);
    load();
    QCOMPARE(asked, 2);
    QCOMPARE(m_tape->TapeCount(), 0);
    // The frame was off already, so a signal here would mean that the load had gone on to the
    // file.
    QCOMPARE(frame.size(), 0);
    // Only the exact name counts.
    m_tape->setOsInfo([] { return QStringLiteral("windows vista"); });
    // InitTape may run again on the same tape; with a name that differs only in case it now comes
    // up usable.
    m_tape->InitTape();
    QCOMPARE(m_tape->TapeUsable(), qint16(-1));
}

void TestTape::shouldSpeakEachEntryAndStopAtTheEnd()
{
    m_tape->InitTape();
    // Route files are CP932, so text outside ASCII has to be encoded before it is written; the
    // plain ASCII files in other tests need no such step.
    put(QStringLiteral("12tp.csv"), cp932::encode(QStringLiteral("一,0,0\r\n二,0,0\r\n三,0,0\r\n")));
    load();
    QCOMPARE(m_tape->TapeCount(), 3);
    QCOMPARE(m_tape->TapePos(), 0);
    // Four presses on three entries: the fourth finds the pointer at 3, speaks nothing and leaves
    // it there.
    for (int i = 0; i < 4; ++i)
        m_tape->cmdTapeNext_Click();
    QCOMPARE(spoken(m_log), QStringList({QStringLiteral("一"), QStringLiteral("二"), QStringLiteral("三")}));
    QCOMPARE(m_tape->TapePos(), 3);
}

// The pointer is 0 after a load, before the first entry. Back then moves it up to 1 without
// speaking, so the next forward step speaks entry 2, "b", and "a" is heard only on coming back to
// it.
void TestTape::shouldPutThePointerOnOneWhenBackRightAfterALoad()
{
    m_tape->InitTape();
    put(QStringLiteral("12tp.csv"), "a,0,0\r\nb,0,0\r\nc,0,0\r\n");
    load();
    m_tape->cmdTapeBack_Click();
    QCOMPARE(m_tape->TapePos(), 1);
    QVERIFY(spoken(m_log).isEmpty());
    m_tape->cmdTapeNext_Click();
    QCOMPARE(spoken(m_log), QStringList({QStringLiteral("b")}));
    m_tape->cmdTapeBack_Click();
    QCOMPARE(spoken(m_log), QStringList({QStringLiteral("b"), QStringLiteral("a")}));
    QCOMPARE(m_tape->TapePos(), 1);
}

// Pins the exact order of a step: silence whatever is speaking, speak, then ask for the state. A
// state of -1 brings a second silence.
void TestTape::shouldSilenceBeforeSpeakingAndAgainWhenSpeechCannotStart()
{
    m_tape->InitTape();
    put(QStringLiteral("12tp.csv"), "a,0,0\r\nb,0,0\r\n");
    load();
    m_tape->TapeNext();
    QCOMPARE(m_log.calls,
             QStringList({QStringLiteral("silence"), QStringLiteral("speak a"), QStringLiteral("status")}));
    m_log.calls.clear();
    m_log.state = -1;
    m_tape->TapeNext();
    QCOMPARE(m_log.calls,
             QStringList({QStringLiteral("silence"), QStringLiteral("speak b"), QStringLiteral("status"),
                          QStringLiteral("silence")}));
    // Any other state is left alone.
    m_log.calls.clear();
    // Stepping back onto "a" with state 1 gives silence, speak and status. A fourth call would be
    // a silence that only -1 should cause.
    m_log.state = 1;
    m_tape->TapeBack();
    QCOMPARE(m_log.calls.size(), 3);
}

// With the fixed sound chosen, each forward step plays SndAnnFile on S3 whatever the entry's flag
// is. Steps back ignore that choice and go by the flag, on S2.
void TestTape::shouldPlayTheFixedSoundOnlyForward()
{
    m_settings.soundInfo.SndAnnFixed = kChosen;
    m_settings.soundInfo.SndAnnByFlag = kNotChosen;
    m_settings.soundInfo.SndAnnSync = kNotChosen;
    m_settings.soundInfo.SndAnnAsync = kChosen;
    m_settings.soundInfo.SndAnnFile = m_dir->filePath(QStringLiteral("fixed.wav"));
    m_settings.soundInfo.SndAnnFile2 = m_dir->filePath(QStringLiteral("flag2.wav"));
    m_tape->InitTape();
    // The third field is the sound flag. The values 2, 0 and 7 show that going forward neither a
    // missing nor an unknown flag changes the fixed sound.
    put(QStringLiteral("12tp.csv"), "a,0,2\r\nb,0,0\r\nc,0,7\r\n");
    load();
    const QString s2 = mdlSndAPI::slotAlias(QStringLiteral("S2"));
    const QString s3 = mdlSndAPI::slotAlias(QStringLiteral("S3"));
    m_tape->TapeNext();
    m_tape->TapeNext();
    m_tape->TapeNext();
    QCOMPARE(m_audio->channel(s3)->path, m_settings.soundInfo.SndAnnFile);
    QCOMPARE(m_audio->channel(s3)->starts, 1); // every play opens the file anew
    // A null channel means that nothing has been opened on that slot, so the three forward steps
    // kept off S2.
    QVERIFY(!m_audio->channel(s2));
    // Back onto b (flag 0): no sound; onto a (flag 2): the flag sound on S2.
    m_tape->TapeBack();
    QVERIFY(!m_audio->channel(s2));
    m_tape->TapeBack();
    QCOMPARE(m_audio->channel(s2)->path, m_settings.soundInfo.SndAnnFile2);
    // Three steps forward and two back: a, b, c, b, a. Each one speaks, with or without a sound
    // before it.
    QCOMPARE(spoken(m_log).size(), 5);
}

// Flags 1 to 3 each pick their own file. The rows 0, 4 and -1 cover both sides of that range,
// where the entry is spoken without a sound.
void TestTape::shouldPlayFlagSounds_data()
{
    QTest::addColumn<int>("flag");
    QTest::addColumn<QString>("sound");
    QTest::newRow("1") << 1 << QStringLiteral("flag1.wav");
    QTest::newRow("2") << 2 << QStringLiteral("flag2.wav");
    QTest::newRow("3") << 3 << QStringLiteral("flag3.wav");
    QTest::newRow("0: none") << 0 << QString();
    QTest::newRow("4: none") << 4 << QString();
    QTest::newRow("-1: none") << -1 << QString();
}

void TestTape::shouldPlayFlagSounds()
{
    QFETCH(int, flag);
    QFETCH(QString, sound);
    m_settings.soundInfo.SndAnnFixed = kNotChosen;
    m_settings.soundInfo.SndAnnByFlag = kChosen;
    m_settings.soundInfo.SndAnnSync = kNotChosen;
    // The fixed file is set as well, so that playing it by mistake would show up as a wrong path
    // or as a channel where none should be.
    m_settings.soundInfo.SndAnnFile = m_dir->filePath(QStringLiteral("fixed.wav"));
    for (int i = 1; i <= 3; ++i) {
        // The three files are separate fields and not an array, so the loop picks the field by
        // number.
        QString &file = i == 1 ? m_settings.soundInfo.SndAnnFile1
            : i == 2           ? m_settings.soundInfo.SndAnnFile2
                               : m_settings.soundInfo.SndAnnFile3;
        file = m_dir->filePath(QStringLiteral("flag%1.wav").arg(i));
    }
    m_tape->InitTape();
    put(QStringLiteral("12tp.csv"), "a,0," + QByteArray::number(flag) + "\r\n");
    load();
    m_tape->TapeNext();
    // Null when no sound was opened, which is what the rows with an empty name expect.
    const NullAudioBackend::Channel *s3 = m_audio->channel(mdlSndAPI::slotAlias(QStringLiteral("S3")));
    if (sound.isEmpty())
        QVERIFY(!s3);
    else
        QCOMPARE(s3->path, m_dir->filePath(sound));
    QCOMPARE(spoken(m_log), QStringList({QStringLiteral("a")}));
}

// A synchronous sound has to be heard to its end before speech starts; an asynchronous one must
// add no waiting at all.
void TestTape::shouldWaitForASynchronousSound()
{
    m_settings.soundInfo.SndAnnFixed = kChosen;
    m_settings.soundInfo.SndAnnSync = kChosen;
    m_settings.soundInfo.SndAnnAsync = kNotChosen;
    m_settings.soundInfo.SndAnnFile = m_dir->filePath(QStringLiteral("fixed.wav"));
    m_tape->InitTape();
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    load();
    const qint64 before = m_clock->sleptMs();
    m_tape->TapeNext();
    // fixed.wav was made with length 500, so waiting for its end takes at least that much virtual
    // time.
    QVERIFY(m_clock->sleptMs() - before >= 500);
    QCOMPARE(spoken(m_log), QStringList({QStringLiteral("a")}));

    // Without the synchronous choice speech starts at once.
    m_settings.soundInfo.SndAnnSync = kNotChosen;
    m_settings.soundInfo.SndAnnAsync = kChosen;
    // The file has one entry and the pointer already stands on it. Loading again puts the pointer
    // back to 0, so the next step really plays and speaks.
    load();
    const qint64 again = m_clock->sleptMs();
    m_tape->TapeNext();
    QCOMPARE(m_clock->sleptMs(), again);
}

// A Speak that fails ends only the speech part of the step: the pointer has moved, no state is
// asked for, and the button handler still requests the data step.
void TestTape::shouldEndAStepSilentlyWhenTheEngineFails()
{
    m_tape->InitTape();
    // The 1 in the second field of "a" is what makes the handler ask for a data step.
    put(QStringLiteral("12tp.csv"), "a,1,0\r\nb,0,0\r\n");
    load();
    m_log.speakStatus = 5;
    QSignalSpy step(m_tape.get(), &mdlK_Tape::dataStepRequested);
    m_tape->cmdTapeNext_Click();
    QCOMPARE(m_tape->TapePos(), 1);
    QVERIFY(!m_log.calls.contains(QStringLiteral("status")));
    // The data step of the handler still runs.
    QCOMPARE(step.size(), 1);
}

// Presses are spelled N for next and B for back. The steps column lists the signal arguments, 1
// for forward and 0 for back. A request depends on the entry under the pointer after the press,
// even when the press could not move it.
void TestTape::shouldAskForADataStep_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QString>("presses");
    QTest::addColumn<QList<int>>("steps");
    QTest::addColumn<int>("pos");
    QTest::newRow("forward onto a step entry")
        << QByteArray("a,0,0\r\nb,1,0\r\n") << QStringLiteral("NN") << QList<int>{1} << 2;
    QTest::newRow("back onto a step entry")
        << QByteArray("a,1,0\r\nb,0,0\r\nc,0,0\r\n") << QStringLiteral("NNB") << QList<int>{1, 0} << 1;
    // The four presses give positions 1, 2, 2, 2. Entry 1 does not step, while entry 2 does on
    // arrival and on both refused presses: three requests.
    QTest::newRow("forward refused at the end still steps")
        << QByteArray("a,0,0\r\nb,1,0\r\n") << QStringLiteral("NNNN") << QList<int>{1, 1, 1} << 2;
    // N lands on entry 1 and steps forward; each B is refused there but still steps back, hence 1,
    // 0, 0.
    QTest::newRow("back refused at the start still steps")
        << QByteArray("a,1,0\r\nb,0,0\r\n") << QStringLiteral("NBB") << QList<int>{1, 0, 0} << 1;
    // Back moves the pointer from 0 to 1 without speaking, and that is still enough to request the
    // step of entry 1.
    QTest::newRow("back right after a load onto a step entry")
        << QByteArray("a,1,0\r\n") << QStringLiteral("B") << QList<int>{0} << 1;
    // Only the value 1 counts; 2 and -1 are treated like 0 in both directions.
    QTest::newRow("other values do not step")
        << QByteArray("a,2,0\r\nb,-1,0\r\nc,0,0\r\n") << QStringLiteral("NNNBB") << QList<int>{} << 1;
}

void TestTape::shouldAskForADataStep()
{
    QFETCH(QByteArray, file);
    QFETCH(QString, presses);
    QFETCH(QList<int>, steps);
    QFETCH(int, pos);
    m_tape->InitTape();
    put(QStringLiteral("12tp.csv"), file);
    load();
    // Attached after the load, so only the presses are counted.
    QSignalSpy step(m_tape.get(), &mdlK_Tape::dataStepRequested);
    for (const QChar p : presses) {
        if (p == u'N')
            m_tape->cmdTapeNext_Click();
        else
            m_tape->cmdTapeBack_Click();
    }
    QList<int> got;
    for (const QList<QVariant> &args : step)
        got << args.first().toInt();
    QCOMPARE(got, steps);
    QCOMPARE(m_tape->TapePos(), pos);
}

// Loads a long route and then a short one, to show that neither the table size nor the pointer of
// the first survives into the second.
void TestTape::shouldSizeEachTableFromItsOwnFile()
{
    m_tape->InitTape();
    QByteArray twenty;
    for (int i = 1; i <= 20; ++i)
        twenty += QByteArray::number(i) + ",0,0\r\n";
    put(QStringLiteral("1tp.csv"), twenty);
    put(QStringLiteral("2tp.csv"), "a,0,0\r\nb,0,0\r\nc,0,0\r\nd,0,0\r\ne,0,0\r\n");
    load(QStringLiteral("1"));
    QCOMPARE(m_tape->TapeCount(), 20);
    // Leaves the pointer at 7, beyond the five entries of the next route; kept across the load, it
    // would point outside the new table.
    for (int i = 0; i < 7; ++i)
        m_tape->TapeNext();
    load(QStringLiteral("2"));
    QCOMPARE(m_tape->TapeCount(), 5);
    QCOMPARE(m_tape->TapePos(), 0);
    // One step more than there are entries: the pointer stops at 5 and the last text spoken is
    // "e".
    for (int i = 0; i < 6; ++i)
        m_tape->TapeNext();
    QCOMPARE(m_tape->TapePos(), 5);
    QCOMPARE(spoken(m_log).last(), QStringLiteral("e"));
}

void TestTape::shouldDisableTheFrameForABadFile_data()
{
    QTest::addColumn<QByteArray>("file"); // empty name: no file at all
    QTest::addColumn<bool>("present");
    QTest::newRow("missing") << QByteArray() << false;
    QTest::newRow("empty") << QByteArray() << true;
    // One line holding six fields makes two records, one more than the table sized by its lines
    // can take.
    QTest::newRow("more records than lines") << QByteArray("a,0,0,b,0,0\r\n") << true;
    // Two fields where a record needs three.
    QTest::newRow("ends inside a record") << QByteArray("a,0\r\n") << true;
}

// A good route is loaded first, so the frame is seen going from on to off. A bad file turns off
// only the frame; the buttons and the usable state stay as the good load left them.
void TestTape::shouldDisableTheFrameForABadFile()
{
    QFETCH(QByteArray, file);
    QFETCH(bool, present);
    m_tape->InitTape();
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    load();
    QVERIFY(m_tape->frameEnabled());
    QFile::remove(m_dir->filePath(QStringLiteral("12tp.csv")));
    if (present)
        put(QStringLiteral("12tp.csv"), file);
    load();
    QVERIFY(!m_tape->frameEnabled());
    QVERIFY(m_tape->buttonsEnabled()); // unchanged
    QCOMPARE(m_tape->TapeUsable(), qint16(-1));
}

// Opening a FIFO for reading normally waits until someone opens it for writing. Nobody does here,
// so a plain open would hang the test; the tape has to treat it as a bad file instead.
void TestTape::shouldNotBlockOnAFifo()
{
    m_tape->InitTape();
    // mkfifo takes a byte path, so the name is converted the way QFile does it.
    const QByteArray fifo = QFile::encodeName(m_dir->filePath(QStringLiteral("12tp.csv")));
    QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
    load();
    QVERIFY(!m_tape->frameEnabled());
    QCOMPARE(m_tape->TapeCount(), 0);
}

void TestTape::shouldHandTheReadingsToTheEngine()
{
    m_tape->InitTape();
    put(QStringLiteral("readings.csv"), cp932::encode(QStringLiteral("本町,ほんちょう\r\n")));
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    load();
    // The file gives the reading in hiragana and the engine receives it in katakana.
    QCOMPARE(m_log.readings, QList<Reading>({{QStringLiteral("本町"), QStringLiteral("ホンチョウ")}}));
    QFile::remove(m_dir->filePath(QStringLiteral("readings.csv")));
    // A folder without readings.csv must hand over an empty list, or the words of the route loaded
    // before would stay in force.
    load();
    QVERIFY(m_log.readings.isEmpty());
}

// As the real engine: InitTape only checks; the first announcement makes
// the engine and hands it the readings loaded before.
void TestTape::shouldMakeTheEngineAtItsFirstUse()
{
    int made = 0;
    m_tape->setEngineFactory([this, &made] {
        ++made;
        return std::make_unique<FakeEngine>(m_log);
    });
    // With a check set, InitTape relies on its answer and leaves the factory alone until something
    // has to be spoken.
    m_tape->setEngineCheck([] { return true; });
    m_tape->InitTape();
    QCOMPARE(made, 0);
    QCOMPARE(m_tape->TapeUsable(), qint16(-1));
    QCOMPARE(m_tape->frameCaption(), QStringLiteral("音合使用可"));
    put(QStringLiteral("readings.csv"), cp932::encode(QStringLiteral("本町,ほんちょう\r\n")));
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    load();
    QVERIFY(m_tape->buttonsEnabled());
    m_tape->cmdTapeStop_Click(); // nothing speaks yet: nothing to make
    QCOMPARE(made, 0);
    m_tape->cmdTapeNext_Click();
    QCOMPARE(made, 1);
    // The readings were loaded before there was an engine, so the tape has to keep them and pass
    // them on when it makes one.
    QCOMPARE(m_log.readings, QList<Reading>({{QStringLiteral("本町"), QStringLiteral("ホンチョウ")}}));
    QVERIFY(m_log.calls.contains(QStringLiteral("speak a")));
    // The dialog uses the engine that is already there; making another would raise the count to 2.
    m_tape->cmdTapeSet_Click();
    QCOMPARE(made, 1);
}

// The check can promise an engine that the factory then fails to give. The tape finds out at the
// first announcement and takes back everything it had switched on: caption, frame and buttons.
void TestTape::shouldBecomeUnusableWhenTheEngineCannotBeMadeAfterAll()
{
    m_tape->setEngineFactory([] { return std::unique_ptr<SpeechEngine>(); });
    m_tape->setEngineCheck([] { return true; });
    m_tape->InitTape();
    QCOMPARE(m_tape->frameCaption(), QStringLiteral("音合使用可"));
    put(QStringLiteral("12tp.csv"), "a,0,0\r\n");
    load();
    m_tape->cmdTapeNext_Click();
    QCOMPARE(m_tape->TapeUsable(), qint16(0));
    QCOMPARE(m_tape->frameCaption(), QStringLiteral("音合使用不可"));
    QVERIFY(!m_tape->frameEnabled());
    QVERIFY(!m_tape->buttonsEnabled());
    // A check that fails leaves the tape unusable at once.
    mdlK_Tape other(m_settings);
    other.setEngineFactory([this] { return std::make_unique<FakeEngine>(m_log); });
    other.setEngineCheck([] { return false; });
    other.setOsInfo([] { return QStringLiteral("Debian GNU/Linux 12 (bookworm)"); });
    other.InitTape();
    QCOMPARE(other.TapeUsable(), qint16(0));
}

// Stop comes down to a single silence. The adjust button passes the owner window on to the engine
// together with the dialog's caption.
void TestTape::shouldStopAndAdjust()
{
    m_tape->InitTape();
    QWidget owner;
    m_tape->setOwnerWindow(&owner);
    m_tape->cmdTapeStop_Click();
    m_tape->cmdTapeSet_Click();
    QCOMPARE(m_log.calls, QStringList({QStringLiteral("silence"), QStringLiteral("adjust 音声の調節")}));
    QCOMPARE(m_log.owner, &owner);
}

// Release destroys the engine without calling Silence first, and a stop pressed afterwards must do
// nothing.
void TestTape::shouldDropTheEngineOnRelease()
{
    m_tape->InitTape();
    m_tape->ReleaseTape();
    QCOMPARE(m_log.destroyed, 1);
    QVERIFY(!m_log.calls.contains(QStringLiteral("silence")));
    m_tape->cmdTapeStop_Click(); // nothing left to call
}

// QTEST_MAIN provides the application object that the QWidget in shouldStopAndAdjust needs; the
// guiless variant would not do.
QTEST_MAIN(TestTape)
#include "tst_mdlk_tape.moc"
