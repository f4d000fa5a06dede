// SPDX-License-Identifier: GPL-3.0-or-later
// What the voice settings do to the sound, measured on the samples: speed
// changes the length, pitch the fundamental frequency, volume the level; and
// the loudest voice over the loudest chime is turned down, never cut flat at
// full scale.
#include "core/tape/pcmstream.h"
#include "core/tape/peaklimiter.h"
#include "platform/speech/realspeechengine.h"
#include "platform/speechsettings.h"
#include "sound/mixingaudiobackend.h"
#include "keptoutput.h"
#include "support_sounds.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <cmath>
#include <thread>
#include <vector>

using namespace carnea;

namespace {

const QString kAnnouncement = QStringLiteral("次は、市役所前です。お降りの方はボタンを押してお知らせください。");

struct Speech
{
    std::vector<float> samples;
    int rate = 0;
};

// The announcement as the engine speaks it with the voice stored in the
// speech settings file, read whole from the stream it plays.
Speech spoken(const SpeechVoice &voice, const QString &text = kAnnouncement)
{
    QTemporaryDir dir;
    const QString settings = dir.filePath(QStringLiteral("speech.ini"));
    if (!writeSpeechSettings(settings, voice))
        return {};
    std::vector<std::shared_ptr<PcmStream>> streams;
    auto engine = RealSpeechEngine::create(std::make_unique<test::KeptOutput>(streams), settings);
    if (!engine || engine->Speak(text) != 0 || streams.size() != 1)
        return {};
    Speech s;
    s.rate = streams[0]->sampleRate();
    std::vector<float> buffer(4096);
    for (int n; (n = streams[0]->read(buffer.data(), int(buffer.size()))) > 0;)
        s.samples.insert(s.samples.end(), buffer.begin(), buffer.begin() + n);
    return s;
}

double rms(const std::vector<float> &x)
{
    double sum = 0;
    for (float v : x)
        sum += double(v) * v;
    return x.empty() ? 0 : std::sqrt(sum / double(x.size()));
}

// Seconds from the first to the last sample above -40 dB.
double spokenSeconds(const Speech &s)
{
    const auto loud = [](float v) { return std::abs(v) > 0.01f; };
    const auto first = std::find_if(s.samples.begin(), s.samples.end(), loud);
    const auto last = std::find_if(s.samples.rbegin(), s.samples.rend(), loud);
    if (first == s.samples.end())
        return 0;
    return double(std::distance(first, last.base())) / s.rate;
}

// The median fundamental frequency over voiced 40 ms windows, by the peak of
// the autocorrelation between 60 and 600 Hz.
double medianPitchHz(const Speech &s)
{
    const int window = s.rate / 25;
    const int minLag = s.rate / 600, maxLag = s.rate / 60;
    std::vector<double> found;
    for (size_t at = 0; at + size_t(window + maxLag) < s.samples.size(); at += size_t(window)) {
        const float *x = s.samples.data() + at;
        double energy = 0;
        for (int i = 0; i < window; ++i)
            energy += double(x[i]) * x[i];
        if (energy / window < 1e-4) // quieter than -40 dB: no voice here
            continue;
        double best = 0;
        int bestLag = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double c = 0, e = 0;
            for (int i = 0; i < window; ++i) {
                c += double(x[i]) * x[i + lag];
                e += double(x[i + lag]) * x[i + lag];
            }
            const double r = e > 0 ? c / std::sqrt(energy * e) : 0;
            if (r > best) {
                best = r;
                bestLag = lag;
            }
        }
        if (best > 0.6)
            found.push_back(double(s.rate) / bestLag);
    }
    if (found.empty())
        return 0;
    std::nth_element(found.begin(), found.begin() + found.size() / 2, found.end());
    return found[found.size() / 2];
}

} // namespace

class TestVoiceLevels : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void voiceSettingsReachTheSound_data()
    {
        // Each row changes one setting from low to high, the others at their
        // defaults, and says by how much the measure must change.
        QTest::addColumn<QString>("setting");
        QTest::addColumn<int>("low");
        QTest::addColumn<int>("high");
        QTest::addColumn<double>("minRatio"); // measure(high) / measure(low)
        QTest::addColumn<double>("maxRatio");
        QTest::newRow("speed 80 to 450: shorter") << "speed" << 80 << 450 << 0.15 << 0.45;
        QTest::newRow("speed 150 to 300: about half as long") << "speed" << 150 << 300 << 0.4 << 0.65;
        QTest::newRow("pitch 0 to 100: higher") << "pitch" << 0 << 100 << 1.3 << 3.0;
        QTest::newRow("pitch 50 to 100: higher") << "pitch" << 50 << 100 << 1.1 << 2.0;
        QTest::newRow("volume 50 to 100: twice the level") << "volume" << 50 << 100 << 1.8 << 2.3;
        QTest::newRow("volume 100 to 200: louder, limited") << "volume" << 100 << 200 << 1.7 << 2.05;
        QTest::newRow("volume 0 to 100: from silence") << "volume" << 0 << 100 << 1000.0 << 1e12;
    }

    void voiceSettingsReachTheSound()
    {
        QFETCH(QString, setting);
        QFETCH(int, low);
        QFETCH(int, high);
        QFETCH(double, minRatio);
        QFETCH(double, maxRatio);
        auto with = [&](int value) {
            SpeechVoice v;
            (setting == u"speed" ? v.speed : setting == u"pitch" ? v.pitch : v.volume) = value;
            return v;
        };
        const Speech a = spoken(with(low));
        const Speech b = spoken(with(high));
        QVERIFY(!a.samples.empty() && !b.samples.empty());
        double ma, mb;
        if (setting == u"speed") {
            ma = spokenSeconds(a);
            mb = spokenSeconds(b);
        } else if (setting == u"pitch") {
            ma = medianPitchHz(a);
            mb = medianPitchHz(b);
        } else {
            ma = std::max(rms(a.samples), 1e-12);
            mb = rms(b.samples);
        }
        QVERIFY(ma > 0);
        const double ratio = mb / ma;
        QVERIFY2(ratio >= minRatio && ratio <= maxRatio,
                 qPrintable(QStringLiteral("%1 %2: %3, %4: %5 (ratio %6)")
                                .arg(setting)
                                .arg(low)
                                .arg(ma)
                                .arg(high)
                                .arg(mb)
                                .arg(ratio)));
    }

    void loudestVoiceStaysUnderFullScale_data()
    {
        QTest::addColumn<int>("pitch");
        QTest::newRow("pitch 0") << 0;
        QTest::newRow("pitch 50") << 50;
        QTest::newRow("pitch 100") << 100;
    }

    void loudestVoiceStaysUnderFullScale()
    {
        // eSpeak NG alone cuts its loudest sounds above volume 100.
        QFETCH(int, pitch);
        const Speech s = spoken(SpeechVoice{150, pitch, SpeechVoice::kMaxVolume});
        QVERIFY(!s.samples.empty());
        float peak = 0;
        for (float v : s.samples)
            peak = std::max(peak, std::abs(v));
        QVERIFY2(peak <= PeakLimiter::kCeiling + 1.0f / 32768, qPrintable(QString::number(peak)));
        QVERIFY2(peak > 0.8f, qPrintable(QString::number(peak))); // still loud
    }

    void loudestVoiceOverTheLoudestChimeIsNotClipped()
    {
        // A full-scale chime and the voice at its loudest at the same time.
        QTemporaryDir dir;
        const QString chime = dir.filePath(QStringLiteral("chime.wav"));
        QVERIFY(test::writeWav(chime, 3000, 44100, 2, 880, 1.0));
        const Speech s = spoken(SpeechVoice{150, 50, SpeechVoice::kMaxVolume});
        QVERIFY(!s.samples.empty());
        auto stream = std::make_shared<PcmStream>(s.rate);
        std::vector<qint16> pcm;
        for (float v : s.samples)
            pcm.push_back(qint16(std::lround(v * 32768.0f)));
        stream->append(pcm.data(), int(pcm.size()));
        stream->finish();

        MixingAudioBackend mixer;
        QVERIFY(mixer.open(QStringLiteral("S3"), chime, SoundType::Wave));
        QVERIFY(mixer.openStream(QStringLiteral("speech"), stream));
        mixer.play(QStringLiteral("S3"));
        mixer.play(QStringLiteral("speech"));
        std::vector<float> out(512 * kOutputChannels);
        float peak = 0;
        qint64 atFullScale = 0, heard = 0;
        QElapsedTimer guard;
        guard.start();
        // Both from their first samples together: the decoders are let run
        // ahead first; a render while one is behind adds nothing of it.
        while (
            (mixer.bufferedFrames(QStringLiteral("S3")) < 4096 || mixer.bufferedFrames(QStringLiteral("speech")) < 4096)
            && guard.elapsed() < 20000)
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        while ((mixer.isPlaying(QStringLiteral("S3")) || mixer.isPlaying(QStringLiteral("speech")))
               && guard.elapsed() < 20000) {
            if (mixer.bufferedFrames(QStringLiteral("S3")) == 0 && mixer.bufferedFrames(QStringLiteral("speech")) == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            mixer.render(out.data(), 512);
            for (float v : out) {
                peak = std::max(peak, std::abs(v));
                atFullScale += std::abs(v) >= 0.999f ? 1 : 0;
                heard += std::abs(v) > 0.5f ? 1 : 0;
            }
        }
        QCOMPARE(atFullScale, 0);
        QVERIFY2(peak <= PeakLimiter::kCeiling + 1e-6f, qPrintable(QString::number(peak)));
        QVERIFY(heard > 44100); // the chime is still heard at its level
    }
};

QTEST_GUILESS_MAIN(TestVoiceLevels)
#include "tst_voicelevels.moc"
