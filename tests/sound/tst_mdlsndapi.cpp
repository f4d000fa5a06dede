// SPDX-License-Identifier: GPL-3.0-or-later
// The slot rules of PlaySnd and CloseAllSnd, on the null back end and
// virtual time.
#include "core/base/apperror.h"
#include "core/base/clock.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"
#include "sound/speechoutput.h"
#include "support_sounds.h"
#include "testsupport.h"

#include <QTemporaryDir>
#include <QTest>

using namespace carnea;
using namespace carnea::test;

// Plays small generated files through PlaySnd and checks the slots of the null back end. The sound
// files are made once and shared, while the back end and the clock are new for each test, so
// virtual time starts at 0 and no slot is open. Sounds move on only as the clock is advanced or a
// synchronous play sleeps on it.
class TestMdlSndApi : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    // Not owned: mdlSndAPI holds the back end, and cleanup clears this pointer once that has been
    // dropped.
    NullAudioBackend *m_audio = nullptr;
    std::unique_ptr<ManualClock> m_clock;

    QString file(const QString &name) const { return m_dir.filePath(name); }
    // Null when nothing is open on the slot. A sound that has run to its end keeps its channel, so
    // this differs from playing.
    const NullAudioBackend::Channel *slot(const char *s) const
    {
        return m_audio->channel(mdlSndAPI::slotAlias(QLatin1String(s)));
    }
    bool playing(const char *s) const { return m_audio->isPlaying(mdlSndAPI::slotAlias(QLatin1String(s))); }

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        QVERIFY(writeWav(file(QStringLiteral("chime.wav")), 1000));
        QVERIFY(writeWav(file(QStringLiteral("short.wav")), 500, 22050, 2));
        QVERIFY(writeMp3(file(QStringLiteral("melody.mp3")), 2000));
        // The name and the first bytes suggest a sound, but .ogg is not a kind that PlaySnd plays.
        QVERIFY(writeFile(file(QStringLiteral("tune.ogg")), QByteArray("OggS not really", 15)));
        // Has a name that is accepted and contents without a WAV header, so it fails only on
        // opening.
        QVERIFY(writeFile(file(QStringLiteral("broken.wav")), QByteArray(200, 'x')));
    }

    void init()
    {
        m_clock = std::make_unique<ManualClock>();
        auto audio = std::make_unique<NullAudioBackend>();
        m_audio = audio.get();
        mdlSndAPI::setBackend(std::move(audio));
    }

    // Drops the back end before the clock that its sounds run on.
    void cleanup()
    {
        mdlSndAPI::setBackend(nullptr);
        m_audio = nullptr;
        m_clock.reset();
    }

    // The alias is the executable's name followed by the slot's, so this test depends on the name
    // of its own binary.
    void slotsAreNamedAfterTheExecutable()
    {
        mdlSndAPI::PlaySnd(file(QStringLiteral("chime.wav")), QStringLiteral("S3"), 0, 0);
        QVERIFY(m_audio->isOpen(QStringLiteral("tst_mdlsndapiS3")));
    }

    // A third argument of 0 returns at once and -1 waits for the end. The chime lasts 1000 ms:
    // still playing at 999, ended at 1000.
    void asynchronousPlayReturnsAtOnceAndKeepsPlaying()
    {
        mdlSndAPI::PlaySnd(file(QStringLiteral("chime.wav")), QStringLiteral("S2"), 0, 0);
        QCOMPARE(m_clock->nowMs(), 0);
        QVERIFY(playing("S2"));
        QCOMPARE(slot("S2")->durationMs, 1000);
        m_clock->advance(999, 100);
        QVERIFY(playing("S2"));
        m_clock->advance(1);
        QVERIFY(!playing("S2"));
        QVERIFY(slot("S2")); // stays open after the end
    }

    // In these cases the search finds no file, and PlaySnd must return before it touches what is
    // already playing on the slot.
    void noSoundLeavesTheSlotAlone_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("empty") << QString();
        QTest::newRow("missing file") << QStringLiteral("nothere.wav");
        QTest::newRow("missing folder") << QStringLiteral("no/such/folder/x.wav");
        QTest::newRow("folder") << QStringLiteral("adir.wav");
        QTest::newRow("hidden file") << QStringLiteral(".hidden.wav");
        // Holds while the shared folder has no .mid file. synchronousMidiReturnsAfterTheLastNote
        // writes one there, and it runs later because Qt Test goes in order of declaration.
        QTest::newRow("pattern matching nothing") << QStringLiteral("*.mid");
    }
    void noSoundLeavesTheSlotAlone()
    {
        QFETCH(QString, path);
        QDir(m_dir.path()).mkpath(QStringLiteral("adir.wav"));
        QVERIFY(writeWav(file(QStringLiteral(".hidden.wav")), 100));
        mdlSndAPI::PlaySnd(file(QStringLiteral("chime.wav")), QStringLiteral("S2"), 0, 0);
        m_clock->advance(300);
        // The empty row is passed as it is, since file() would turn it into a path inside the
        // folder.
        mdlSndAPI::PlaySnd(path.isEmpty() ? path : file(path), QStringLiteral("S2"), 0, 0);
        QVERIFY(slot("S2"));
        QCOMPARE(slot("S2")->path, file(QStringLiteral("chime.wav")));
        QCOMPARE(slot("S2")->starts, 1);
        // 300 ms in and one start: the chime went on from where it was, neither stopped nor begun
        // again.
        QCOMPARE(m_audio->positionMs(mdlSndAPI::slotAlias(QStringLiteral("S2"))), 300);
        QVERIFY(playing("S2"));
    }

    // Here the search does find something, so the slot is closed first, and the failure afterwards
    // leaves it empty.
    void soundThatCannotPlayStopsTheSlot_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("other kind") << QStringLiteral("tune.ogg");
        QTest::newRow("unreadable contents") << QStringLiteral("broken.wav");
        // The pattern matches chime.wav in the search, but the name is then opened as written, and
        // no file is called that.
        QTest::newRow("pattern itself does not open") << QStringLiteral("c*.wav");
    }
    void soundThatCannotPlayStopsTheSlot()
    {
        QFETCH(QString, name);
        mdlSndAPI::PlaySnd(file(QStringLiteral("chime.wav")), QStringLiteral("S2"), 0, 0);
        mdlSndAPI::PlaySnd(file(name), QStringLiteral("S2"), 0, 0);
        QVERIFY(!slot("S2"));
        QVERIFY(!playing("S2"));
        // A synchronous play of it returns at once.
        mdlSndAPI::PlaySnd(file(name), QStringLiteral("S2"), -1, 0);
        QCOMPARE(m_clock->nowMs(), 0);
    }

    // The last three characters decide, in any case and with or without a dot: "xwav" counts,
    // while "x.wave" ends in "ave" and "x.wav " in "av ".
    void kindComesFromTheLastThreeCharacters_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("plays");
        QTest::newRow("x.wav") << QStringLiteral("x.wav") << true;
        QTest::newRow("X.WAV") << QStringLiteral("X.WAV") << true;
        QTest::newRow("xwav") << QStringLiteral("xwav") << true;
        QTest::newRow("Japanese name") << QStringLiteral("発車チャイム.Wav") << true;
        QTest::newRow("x.wave") << QStringLiteral("x.wave") << false;
        QTest::newRow("x.midi") << QStringLiteral("x.midi") << false;
        QTest::newRow("x.mpeg") << QStringLiteral("x.mpeg") << false;
        QTest::newRow("trailing space") << QStringLiteral("x.wav ") << false;
    }
    void kindComesFromTheLastThreeCharacters()
    {
        QFETCH(QString, name);
        QFETCH(bool, plays);
        // Each row holds a valid WAV file, so only the name can make the difference.
        QVERIFY(writeWav(file(name), 200));
        mdlSndAPI::PlaySnd(file(name), QStringLiteral("S1"), 0, 0);
        QCOMPARE(playing("S1"), plays);
        if (plays)
            QCOMPARE(slot("S1")->type, SoundType::Wave);
    }

    void secondQuickPlayCutsAndRestarts()
    {
        const QString chime = file(QStringLiteral("chime.wav"));
        mdlSndAPI::PlaySnd(chime, QStringLiteral("S2"), 0, 0);
        m_clock->advance(400);
        mdlSndAPI::PlaySnd(chime, QStringLiteral("S2"), 0, 0);
        const QString alias = mdlSndAPI::slotAlias(QStringLiteral("S2"));
        QCOMPARE(m_audio->positionMs(alias), 0);
        QCOMPARE(m_audio->remainingMs(alias), 1000);
        // Virtual time is now 1399. The first play would have ended at 1000, while the second runs
        // until 1400.
        m_clock->advance(999);
        QVERIFY(playing("S2")); // the first play would have ended by now
    }

    void anotherSoundOnTheSlotReplacesTheFirst()
    {
        mdlSndAPI::PlaySnd(file(QStringLiteral("melody.mp3")), QStringLiteral("S2"), 0, 0);
        mdlSndAPI::PlaySnd(file(QStringLiteral("short.wav")), QStringLiteral("S2"), 0, 0);
        QCOMPARE(slot("S2")->path, file(QStringLiteral("short.wav")));
        // Exactly the length of short.wav. Had the 2000 ms melody stayed on the slot, it would
        // still be playing.
        m_clock->advance(500);
        QVERIFY(!playing("S2"));
    }

    void soundsOnTwoSlotsOverlap()
    {
        mdlSndAPI::PlaySnd(file(QStringLiteral("melody.mp3")), QStringLiteral("S1"), 0, 0);
        m_clock->advance(200);
        mdlSndAPI::PlaySnd(file(QStringLiteral("chime.wav")), QStringLiteral("S2"), 0, 0);
        QVERIFY(playing("S1"));
        QVERIFY(playing("S2"));
        QCOMPARE(slot("S1")->type, SoundType::Mpeg);
        QVERIFY(qAbs(slot("S1")->durationMs - 2000) < 100); // encoder padding
        // The chime ran from 200 to 1200 and has just ended; the melody has about 800 ms left.
        m_clock->advance(1000);
        QVERIFY(playing("S1"));
        QVERIFY(!playing("S2"));
    }

    void synchronousPlayWaitsForTheEndThenThePause_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("pause");
        QTest::addColumn<qint64>("returnsAt");
        QTest::newRow("WAV") << QStringLiteral("chime.wav") << 0 << qint64(1000);
        // 500 ms of sound and then 250 of pause return at 750.
        QTest::newRow("22 kHz stereo WAV, pause") << QStringLiteral("short.wav") << 250 << qint64(750);
        QTest::newRow("negative pause is none") << QStringLiteral("short.wav") << -1 << qint64(500);
    }
    void synchronousPlayWaitsForTheEndThenThePause()
    {
        QFETCH(QString, name);
        QFETCH(int, pause);
        QFETCH(qint64, returnsAt);
        mdlSndAPI::PlaySnd(file(name), QStringLiteral("S2"), -1, qint16(pause));
        QCOMPARE(m_clock->nowMs(), returnsAt);
        // All the time that passed was slept by PlaySnd itself, as nothing here advances the
        // clock.
        QCOMPARE(m_clock->sleptMs(), returnsAt);
        QVERIFY(!playing("S2"));
    }

    void synchronousMidiReturnsAfterTheLastNote()
    {
        // Three quarter notes and a half note at 100 bpm (600 ms a quarter):
        // the last note-off is at 5 quarters, 3000 ms.
        const QString tune = file(QStringLiteral("melody.mid"));
        QVERIFY(writeMidi(tune, {{0, 480, 60}, {480, 480, 64}, {960, 480, 67}, {1440, 960, 72}}, 600000));
        mdlSndAPI::PlaySnd(tune, QStringLiteral("S3"), -1, 0);
        QCOMPARE(m_clock->nowMs(), 3000);
        // The channel can still be read after the end because a finished sound stays open on its
        // slot.
        QCOMPARE(slot("S3")->type, SoundType::Sequencer);
    }

    void closeAllClosesEverySlot()
    {
        mdlSndAPI::PlaySnd(file(QStringLiteral("chime.wav")), QStringLiteral("S1"), 0, 0);
        mdlSndAPI::PlaySnd(file(QStringLiteral("melody.mp3")), QStringLiteral("S3"), 0, 0);
        mdlSndAPI::CloseAllSnd();
        // Covers S2 and S4 too, which were never opened: closing must not open them.
        for (const char *s : {"S1", "S2", "S3", "S4"})
            QVERIFY2(!m_audio->isOpen(mdlSndAPI::slotAlias(QLatin1String(s))), s);
        mdlSndAPI::CloseAllSnd(); // nothing open: no error either
    }

    // Neither CloseAllSnd nor stopping speech may create a back end just to silence it.
    // madeBackend only reports whether there is one, so asking does not change the answer.
    void closeAllBeforeTheDeviceOpenedOpensNone()
    {
        // The program ended during start-up, before its device opened.
        mdlSndAPI::setBackend(nullptr);
        mdlSndAPI::CloseAllSnd();
        QVERIFY(!mdlSndAPI::madeBackend());
        BackendSpeechOutput().stop();
        QVERIFY(!mdlSndAPI::madeBackend());
    }

    void pathTheSearchCannotHandleThrows()
    {
        mdlSndAPI::PlaySnd(file(QStringLiteral("chime.wav")), QStringLiteral("S2"), 0, 0);
        QString bad = file(QStringLiteral("a.wav"));
        // Five characters from the end is the start of "a.wav", so the null character lands right
        // after the slash.
        bad.insert(bad.size() - 5, QChar(0));
        try {
            mdlSndAPI::PlaySnd(bad, QStringLiteral("S2"), 0, 0);
            QFAIL("no error");
        } catch (const AppError &e) {
            QCOMPARE(e.code(), ErrorNumber::BadFileNameOrNumber);
        }
        // The error is raised before the slot is touched, so the chime plays on.
        QVERIFY(playing("S2"));
    }
};

// No widgets are used, so an application object without a GUI is enough and no display is needed.
QTEST_GUILESS_MAIN(TestMdlSndApi)
#include "tst_mdlsndapi.moc"
