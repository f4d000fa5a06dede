// SPDX-License-Identifier: GPL-3.0-or-later
// The real back end's decoding and mixing, pulled by the test instead of a
// device.
#include "core/tape/peaklimiter.h"
#include "sound/mixingaudiobackend.h"
#include "sound/soundsource.h"
#include "support_sounds.h"
#include "testsupport.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <vector>

using namespace carnea;
using namespace carnea::test;

namespace {

// Writes small sound files, opens them on a MixingAudioBackend and takes the place of the audio
// device by calling render() itself. listen() turns the rendered blocks into a Heard, whose frame
// count, peak and samples the tests compare with known figures. Files are decoded in the
// background while the test renders, so a block can come back short or empty, and the tests wait
// for the decoder instead of taking that for the end. The order is open, play, render, and a
// channel stays open after it has played out.
struct Heard
{
    qint64 frames = 0; // frames rendered until the channel ended
    double peak = 0;
    qint64 loudFrames = 0; // frames above -40 dB
    std::vector<float> samples;
};

// Renders until alias ends, waiting for the decoder where it is behind.
Heard listen(MixingAudioBackend &mixer, const QString &alias, qint64 maxFrames = 10 * kOutputRate)
{
    // Three things end the loop: the channel stops playing, maxFrames is reached, or 20 seconds
    // pass, so a stuck decoder gives a failed check and not a hung test. maxFrames is looked at
    // between blocks only, so the result can exceed it by up to 511 frames: a limit of 3000 gives
    // 3072 when each block is full.
    Heard h;
    std::vector<float> buffer(512 * kOutputChannels);
    QElapsedTimer guard;
    guard.start();
    while (mixer.isPlaying(alias) && h.frames < maxFrames && guard.elapsed() < 20000) {
        const qint64 before = mixer.playedFrames(alias);
        mixer.render(buffer.data(), 512);
        // render() does not report how much of the block was real sound, so the step in
        // playedFrames() tells. Frames past that count are left out, which keeps the padding after
        // a short block out of the samples and the length.
        const qint64 got = mixer.playedFrames(alias) - before;
        if (got == 0) {
            QThread::msleep(1);
            continue;
        }
        for (qint64 i = 0; i < got * kOutputChannels; ++i) {
            const double v = std::abs(buffer[size_t(i)]);
            h.peak = std::max(h.peak, v);
            h.samples.push_back(buffer[size_t(i)]);
        }
        // Loudness is judged by the left sample of each frame; the peak above takes in both
        // channels.
        for (qint64 i = 0; i < got; ++i)
            h.loudFrames += std::abs(buffer[size_t(i) * 2]) > 0.01 ? 1 : 0;
        h.frames += got;
    }
    return h;
}

} // namespace

class TestMixingAudioBackend : public QObject
{
    Q_OBJECT

private:
    // One folder serves all tests of the class and is removed with it. Rows that reuse a file name
    // overwrite the file of the row before.
    QTemporaryDir m_dir;
    QString file(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    void wavePlaysToItsLengthAtTheOutputRate_data()
    {
        QTest::addColumn<int>("rate");
        QTest::addColumn<int>("channels");
        // The rows cover no rate change, whole and fractional rate steps, and channel counts
        // below, at and above the two of the output.
        QTest::newRow("44.1 kHz mono") << 44100 << 1;
        QTest::newRow("22.05 kHz stereo") << 22050 << 2;
        QTest::newRow("48 kHz stereo") << 48000 << 2;
        QTest::newRow("8 kHz four channels") << 8000 << 4;
    }
    void wavePlaysToItsLengthAtTheOutputRate()
    {
        QFETCH(int, rate);
        QFETCH(int, channels);
        const QString path = file(QStringLiteral("tone%1_%2.wav").arg(rate).arg(channels));
        QVERIFY(writeWav(path, 300, rate, channels, 440, 0.5));
        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("a"), path, SoundType::Wave));
        mixer.play(QStringLiteral("a"));
        const Heard h = listen(mixer, QStringLiteral("a"));
        // The length must be exact whatever the source rate: 300 ms at 44100 Hz is 13230 frames,
        // whether the file held 2400 frames at 8 kHz or 14400 at 48 kHz.
        QCOMPARE(h.frames, qint64(300) * kOutputRate / 1000);
        // The tone was written at 0.5; the margin of 0.05 leaves room for resampling but would
        // catch channels that are added up instead of averaged or copied.
        QVERIFY2(h.peak > 0.45 && h.peak < 0.55, qPrintable(QString::number(h.peak)));
        QVERIFY(mixer.isOpen(QStringLiteral("a")));
        QVERIFY(!mixer.isPlaying(QStringLiteral("a")));
    }

    void mp3Decodes()
    {
        const QString path = file(QStringLiteral("tone.mp3"));
        QVERIFY(writeMp3(path, 1000, 44100, 440, 0.5));
        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("a"), path, SoundType::Mpeg));
        mixer.play(QStringLiteral("a"));
        const Heard h = listen(mixer, QStringLiteral("a"));
        // MP3 holds whole frames and encoders add padding, so the length is only near one second:
        // less than 2205 frames, or 50 ms, off at 44100 Hz.
        QVERIFY2(qAbs(h.frames - kOutputRate) < kOutputRate / 20, qPrintable(QString::number(h.frames)));
        // At least nine tenths of a second must be audible, so a decoder that returns the right
        // length of silence fails here.
        QVERIFY(h.loudFrames > kOutputRate * 9 / 10);
        QVERIFY(h.peak > 0.4 && h.peak < 0.6);
    }

    void midiIsRenderedWithTheSoundFont()
    {
        if (soundFontPath().isEmpty())
            QSKIP("no General MIDI SoundFont installed");
        const QString path = file(QStringLiteral("tune.mid"));
        // Two quarters at 120 bpm: the last note-off at 1000 ms.
        QVERIFY(writeMidi(path, {{0, 480, 60}, {480, 480, 67}}));
        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("m"), path, SoundType::Sequencer));
        mixer.play(QStringLiteral("m"));
        const Heard h = listen(mixer, QStringLiteral("m"));
        // A synthesizer lets notes ring after the last note-off, so the length has a range: from
        // 44100 frames, the note-off itself, to 67174, which is half a second and 1024 frames
        // more.
        QVERIFY2(h.frames >= kOutputRate && h.frames <= kOutputRate * 3 / 2 + 1024,
                 qPrintable(QString::number(h.frames)));
        QVERIFY(h.loudFrames > kOutputRate / 2);
    }

    void midiEventsAreReadOnTheDecodingThread()
    {
        if (soundFontPath().isEmpty())
            QSKIP("no General MIDI SoundFont installed");
        // A good header, then an event that runs past its track: opening
        // looks at the header only; the decoder finds the fault and plays
        // nothing.
        const QByteArray good = midiFile({{0, 480, 60}});
        // The header chunk is 14 bytes: four of id, four of length and six of data.
        QByteArray broken = good.left(14);
        // The track gives its length as 5, but its tempo event claims 9 data bytes and only one
        // follows. The explicit size of 13 is needed because the literal contains NUL bytes, at
        // which a plain C string would end.
        broken += QByteArray("MTrk\0\0\0\x05\0\xff\x51\x09\x01", 13);
        QVERIFY(writeFile(file(QStringLiteral("broken.mid")), broken));
        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("m"), file(QStringLiteral("broken.mid")), SoundType::Sequencer));
        mixer.play(QStringLiteral("m"));
        const Heard h = listen(mixer, QStringLiteral("m"));
        // listen() returns here once the decoder has given up and the channel has ended without a
        // frame. If the channel never ended, the 20 second guard would run out and the isPlaying()
        // check below would fail.
        QCOMPARE(h.frames, qint64(0));
        QVERIFY(!mixer.isPlaying(QStringLiteral("m")));
    }

    void channelsAreSummedAndLimited_data()
    {
        QTest::addColumn<double>("first");
        QTest::addColumn<double>("second");
        QTest::addColumn<double>("heard");
        QTest::newRow("sum") << 0.25 << 0.5 << 0.75;
        // Above full scale the sum is turned down to the limiter's ceiling,
        // never cut at 1.
        QTest::newRow("limited") << 0.75 << 0.75 << double(PeakLimiter::kCeiling);
        // The limiter has to work on the size of the sample, not its value: -1.5 comes out as
        // minus the ceiling.
        QTest::newRow("limited, negative") << -0.75 << -0.75 << -double(PeakLimiter::kCeiling);
        QTest::newRow("cancelling") << 0.5 << -0.5 << 0.0;
    }
    void channelsAreSummedAndLimited()
    {
        QFETCH(double, first);
        QFETCH(double, second);
        QFETCH(double, heard);
        // Constant levels, so every mixed sample is known.
        QVERIFY(writeWav(file(QStringLiteral("one.wav")), 200, 44100, 1, 0, first));
        QVERIFY(writeWav(file(QStringLiteral("two.wav")), 200, 44100, 1, 0, second));
        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("S1"), file(QStringLiteral("one.wav")), SoundType::Wave));
        QVERIFY(mixer.open(QStringLiteral("S2"), file(QStringLiteral("two.wav")), SoundType::Wave));
        mixer.play(QStringLiteral("S1"));
        mixer.play(QStringLiteral("S2"));
        // Let both decoders fill their rings before the first render (on a
        // busy machine that can take a while).
        QElapsedTimer guard;
        // Without this wait one channel could still be empty at render(), and the output would
        // hold one level instead of the sum. 1000 frames fit easily in the 8820 that 200 ms give.
        guard.start();
        while ((mixer.bufferedFrames(QStringLiteral("S1")) < 1000 || mixer.bufferedFrames(QStringLiteral("S2")) < 1000)
               && guard.elapsed() < 20000)
            QThread::msleep(1);
        std::vector<float> out(1000 * kOutputChannels);
        mixer.render(out.data(), 1000);
        // Proves that both channels gave all 1000 frames, so the levels below are checked on full
        // sums and not on padding.
        QCOMPARE(mixer.playedFrames(QStringLiteral("S1")), 1000);
        QCOMPARE(mixer.playedFrames(QStringLiteral("S2")), 1000);
        // The first sample is checked like the rest, so the limiter may not let the start of a
        // loud passage through before it turns down.
        for (float v : out)
            QVERIFY2(std::abs(v - heard) < 0.001, qPrintable(QString::number(v)));
    }

    void closeCutsTheSoundAtOnce()
    {
        QVERIFY(writeWav(file(QStringLiteral("long.wav")), 2000, 44100, 1, 0, 0.5));
        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("a"), file(QStringLiteral("long.wav")), SoundType::Wave));
        mixer.play(QStringLiteral("a"));
        // About 4096 of the 88200 frames are played, so close() meets a channel in the middle of
        // its sound.
        listen(mixer, QStringLiteral("a"), 4096);
        mixer.close(QStringLiteral("a"));
        QVERIFY(!mixer.isOpen(QStringLiteral("a")));
        // The buffer starts at 1.0 so that a render() that leaves it untouched fails; silence has
        // to be written.
        std::vector<float> out(512 * kOutputChannels, 1.0f);
        mixer.render(out.data(), 512);
        for (float v : out)
            QCOMPARE(v, 0.0f);
    }

    void playAgainStartsFromTheBeginning()
    {
        QVERIFY(writeWav(file(QStringLiteral("again.wav")), 200));
        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("a"), file(QStringLiteral("again.wav")), SoundType::Wave));
        mixer.play(QStringLiteral("a"));
        // Stops after some 3000 of 8820 frames, so the second play() interrupts a channel that is
        // still playing.
        const Heard first = listen(mixer, QStringLiteral("a"), 3000);
        mixer.play(QStringLiteral("a"));
        // The count goes back to zero in play() itself, before any render(); listen() relies on
        // the count for its steps.
        QCOMPARE(mixer.playedFrames(QStringLiteral("a")), 0);
        const Heard second = listen(mixer, QStringLiteral("a"));
        QCOMPARE(second.frames, qint64(200) * kOutputRate / 1000);
        // The same opening samples both times.
        QVERIFY(first.samples.size() >= 2000 && second.samples.size() >= 2000);
        // Samples are interleaved, so 2000 of them are the first 1000 frames. Exact equality also
        // shows that no old buffered sound or resampler state is carried into the second run.
        for (size_t i = 0; i < 2000; ++i)
            QCOMPARE(second.samples[i], first.samples[i]);
    }

    void filesThatAreNotSoundsDoNotOpen_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<int>("type");
        // The type travels as an int, which QTest can store without a metatype declaration, and is
        // cast back in the test.
        QTest::newRow("text as WAV") << QByteArray("hello, this is no sound") << int(SoundType::Wave);
        QTest::newRow("empty as MP3") << QByteArray() << int(SoundType::Mpeg);
        QTest::newRow("text as MIDI") << QByteArray("MThx garbage") << int(SoundType::Sequencer);
    }
    void filesThatAreNotSoundsDoNotOpen()
    {
        QFETCH(QByteArray, contents);
        QFETCH(int, type);
        QVERIFY(writeFile(file(QStringLiteral("bad")), contents));
        MixingAudioBackend mixer;
        QVERIFY(!mixer.open(QStringLiteral("a"), file(QStringLiteral("bad")), SoundType(type)));
        QVERIFY(!mixer.isOpen(QStringLiteral("a")));
        // play() on an alias that failed to open must do nothing, not start or create a channel.
        mixer.play(QStringLiteral("a"));
        QVERIFY(!mixer.isPlaying(QStringLiteral("a")));
    }

    void closingWhileDecodingIsSafe()
    {
        // Closing at once, before the decoders have started, many times over.
        QVERIFY(writeMp3(file(QStringLiteral("cut.mp3")), 3000));
        const QString mid = file(QStringLiteral("cut.mid"));
        QVERIFY(writeMidi(mid, {{0, 4800, 60}}));
        MixingAudioBackend mixer;
        // The alias is reused at once in each round, so close() has to free the name before it
        // returns, whatever its decoder is doing. Twenty rounds give the threads a chance to meet
        // in different orders.
        for (int i = 0; i < 20; ++i) {
            QVERIFY(mixer.open(QStringLiteral("a"), file(QStringLiteral("cut.mp3")), SoundType::Mpeg));
            mixer.play(QStringLiteral("a"));
            mixer.close(QStringLiteral("a"));
            // The MIDI half is left out without a SoundFont, while the MP3 half still runs, so
            // there is no QSKIP here.
            if (!soundFontPath().isEmpty()) {
                QVERIFY(mixer.open(QStringLiteral("b"), mid, SoundType::Sequencer));
                mixer.play(QStringLiteral("b"));
                mixer.close(QStringLiteral("b"));
            }
        }
    }
};

// Runs on a QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestMixingAudioBackend)
#include "tst_mixingaudiobackend.moc"
