// SPDX-License-Identifier: GPL-3.0-or-later
// Speech streams on the audio back ends: the mixer plays a stream while it is
// written and goes silent at once when the channel is stopped, even while its
// decoding thread waits for the writer; the null back end gives a stream its
// real length.
#include "core/base/clock.h"
#include "core/tape/pcmstream.h"
#include "sound/mixingaudiobackend.h"
#include "sound/mdlsndapi.h"
#include "sound/nullaudiobackend.h"
#include "sound/speechoutput.h"

#include <QElapsedTimer>
#include <QTest>

#include <thread>
#include <vector>

using namespace carnea;

namespace {

// Renders until a frame other than silence comes, at most about a second.
bool renderUntilSound(MixingAudioBackend &mixer, std::vector<float> &out)
{
    for (int i = 0; i < 1000; ++i) {
        mixer.render(out.data(), int(out.size() / 2));
        for (float f : out) {
            if (f != 0.0f)
                return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

} // namespace

class TestStreamPlayback : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldPlayAStreamWhileItIsWritten()
    {
        MixingAudioBackend mixer;
        auto stream = std::make_shared<PcmStream>(22050);
        QVERIFY(mixer.openStream(QStringLiteral("speech"), stream));
        mixer.play(QStringLiteral("speech"));
        QVERIFY(mixer.isPlaying(QStringLiteral("speech")));
        std::vector<qint16> tone(2205, 8000); // 0.1 s
        stream->append(tone.data(), int(tone.size()));
        std::vector<float> out(512 * 2);
        QVERIFY(renderUntilSound(mixer, out));
        QVERIFY(stream->firstReadNs() > 0);
        // Not finished: it keeps playing, waiting for more.
        QVERIFY(mixer.isPlaying(QStringLiteral("speech")));
        stream->finish();
        for (int i = 0; i < 2000 && mixer.isPlaying(QStringLiteral("speech")); ++i) {
            mixer.render(out.data(), 512);
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        QVERIFY(!mixer.isPlaying(QStringLiteral("speech")));
        // 0.1 s at 22050 Hz is 0.1 s at the output rate.
        QVERIFY(qAbs(mixer.playedFrames(QStringLiteral("speech")) - 4410) <= 2);
    }

    void shouldGoSilentAtOnceOnStop()
    {
        MixingAudioBackend mixer;
        auto stream = std::make_shared<PcmStream>(22050);
        QVERIFY(mixer.openStream(QStringLiteral("speech"), stream));
        mixer.play(QStringLiteral("speech"));
        std::vector<qint16> tone(22050, 8000);
        stream->append(tone.data(), int(tone.size()));
        std::vector<float> out(512 * 2);
        QVERIFY(renderUntilSound(mixer, out));
        // The decoder waits for the writer now and then; stop must not.
        QElapsedTimer t;
        t.start();
        mixer.stop(QStringLiteral("speech"));
        QVERIFY(t.elapsed() < 50);
        QVERIFY(stream->cancelled());
        mixer.render(out.data(), 512);
        for (float f : out)
            QCOMPARE(f, 0.0f);
        QVERIFY(!mixer.isPlaying(QStringLiteral("speech")));
        // A stream plays once.
        mixer.play(QStringLiteral("speech"));
        QVERIFY(!mixer.isPlaying(QStringLiteral("speech")));
    }

    void shouldCloseAStreamThatWaitsForItsWriter()
    {
        MixingAudioBackend mixer;
        auto stream = std::make_shared<PcmStream>(16000);
        QVERIFY(mixer.openStream(QStringLiteral("speech"), stream));
        mixer.play(QStringLiteral("speech"));
        QElapsedTimer t;
        t.start();
        mixer.close(QStringLiteral("speech"));
        QVERIFY(t.elapsed() < 50);
        QVERIFY(!mixer.isOpen(QStringLiteral("speech")));
        QVERIFY(stream->cancelled());
    }

    void shouldRefuseAStreamWithoutARate()
    {
        MixingAudioBackend mixer;
        NullAudioBackend null;
        QVERIFY(!mixer.openStream(QStringLiteral("a"), nullptr));
        QVERIFY(!mixer.openStream(QStringLiteral("a"), std::make_shared<PcmStream>(0)));
        QVERIFY(!null.openStream(QStringLiteral("a"), std::make_shared<PcmStream>(10)));
    }

    void shouldKeepTheLengthOfAStreamOnTheNullBackEnd()
    {
        ManualClock clock;
        NullAudioBackend null;
        auto stream = std::make_shared<PcmStream>(20000);
        QVERIFY(null.openStream(QStringLiteral("speech"), stream));
        null.play(QStringLiteral("speech"));
        // Still being written: it goes on.
        clock.advance(500, 100);
        QVERIFY(null.isPlaying(QStringLiteral("speech")));
        std::vector<qint16> samples(30000, 100); // 1.5 s
        stream->append(samples.data(), int(samples.size()));
        stream->finish();
        QCOMPARE(null.remainingMs(QStringLiteral("speech")), 1000);
        clock.advance(1000, 100);
        QVERIFY(!null.isPlaying(QStringLiteral("speech")));
        QCOMPARE(null.positionMs(QStringLiteral("speech")), 1500);
    }

    void shouldStartNoSpeechWithoutADevice()
    {
        mdlSndAPI::setBackend(std::make_unique<NullAudioBackend>(true));
        BackendSpeechOutput output;
        QVERIFY(!output.start(std::make_shared<PcmStream>(22050)));
        // The null back end asked for keeps speech, silently, in its length.
        mdlSndAPI::setBackend(std::make_unique<NullAudioBackend>());
        QVERIFY(output.start(std::make_shared<PcmStream>(22050)));
        QVERIFY(mdlSndAPI::backend().isOpen(BackendSpeechOutput::alias()));
        output.stop();
        mdlSndAPI::setBackend(nullptr);
    }

    void shouldCancelTheStreamWhenTheNullChannelStops()
    {
        ManualClock clock;
        NullAudioBackend null;
        auto stream = std::make_shared<PcmStream>(20000);
        QVERIFY(null.openStream(QStringLiteral("speech"), stream));
        null.play(QStringLiteral("speech"));
        null.stop(QStringLiteral("speech"));
        QVERIFY(stream->cancelled());
        QVERIFY(!null.isPlaying(QStringLiteral("speech")));
        auto second = std::make_shared<PcmStream>(20000);
        QVERIFY(null.openStream(QStringLiteral("speech"), second));
        null.close(QStringLiteral("speech"));
        QVERIFY(second->cancelled());
    }
};

QTEST_GUILESS_MAIN(TestStreamPlayback)
#include "tst_streamplayback.moc"
