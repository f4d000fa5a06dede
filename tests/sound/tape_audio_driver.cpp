// SPDX-License-Identifier: GPL-3.0-or-later
// The announcement tape on the real audio path, for scripts/ci-audio-check:
// the sample route's announcements with the flag chimes before them, through
// the board's audio back end. It prints what the recording must show:
//
//   part1 <seconds>  "送り" onto the welcome: chime, then its whole speech;
//                    the time from the press to the speech's end
//   kanji <seconds> kana <seconds>
//                    the welcome's speech, and the same text written in kana
//   part2 <seconds>  "送り" onto the next stop: chime, speech, and "■" one
//                    second into the speech; the time from the press to "■"
//
// Usage: tape_audio_driver SAMPLES_DIR
#include "core/tape/pcmstream.h"
#include "core/settings/settingsrecord.h"
#include "platform/speech/realspeechengine.h"
#include "sound/audiobackend.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"
#include "sound/speechoutput.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>

#include <cstdio>

using namespace carnea;

namespace {

class WatchedOutput : public SpeechOutput
{
public:
    explicit WatchedOutput(std::shared_ptr<PcmStream> &last)
        : m_last(last)
    {
    }
    bool start(std::shared_ptr<PcmStream> stream) override
    {
        m_last = stream;
        return m_output.start(std::move(stream));
    }
    void stop() override { m_output.stop(); }

private:
    BackendSpeechOutput m_output;
    std::shared_ptr<PcmStream> &m_last;
};

void waitForSilence()
{
    AudioBackend &audio = mdlSndAPI::backend();
    while (audio.remainingMs(BackendSpeechOutput::alias()) > 0)
        QThread::msleep(5);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fputs("usage: tape_audio_driver SAMPLES_DIR\n", stderr);
        return 2;
    }
    const QString samples = QString::fromLocal8Bit(argv[1]) + u'/';
    if (mdlSndAPI::backend().name() == QLatin1String("null")) {
        std::fputs("tape_audio_driver: no audio device opens\n", stderr);
        return 3;
    }

    SettingsRecord settings;
    SoundInfo &s = settings.soundInfo;
    s.SndAnnFixed = kNotChosen;
    s.SndAnnByFlag = kChosen;
    s.SndAnnSync = kChosen;
    s.SndAnnAsync = kNotChosen;
    s.SndAnnFile1 = samples + QStringLiteral("sounds/step1.wav");
    s.SndAnnFile2 = samples + QStringLiteral("sounds/step2.wav");
    s.SndAnnFile3 = samples + QStringLiteral("sounds/step3.wav");

    std::shared_ptr<PcmStream> last;
    RealSpeechEngine *engine = nullptr;
    mdlK_Tape tape(settings);
    tape.setEngineFactory([&]() -> std::unique_ptr<SpeechEngine> {
        auto e = RealSpeechEngine::create(std::make_unique<WatchedOutput>(last), QString());
        engine = e.get();
        return e;
    });
    tape.InitTape();
    if (!engine) {
        std::fputs("tape_audio_driver: no speech engine\n", stderr);
        return 1;
    }
    tape.LoadTape(samples, QStringLiteral("12"));
    if (tape.TapeCount() < 2) {
        std::fputs("tape_audio_driver: the sample route's announcements do not load\n", stderr);
        return 1;
    }

    // First: the welcome, heard to its end.
    QElapsedTimer t;
    t.start();
    tape.cmdTapeNext_Click();
    waitForSilence();
    const double part1 = double(t.elapsed()) / 1000;
    const double kanji = last ? double(last->written()) / last->sampleRate() : 0;
    // The same welcome as a person writes it in kana: the kanji must have
    // been read as words for the two to last about as long.
    const QString kana = engine->kana(
        QStringLiteral("ごじょうしゃありがとうございます。このばすは、おおたきこうげんしぜんかんさつせんたーいきです。"
                       "せいりけんをおとりください。"));
    const double kanaSeconds =
        double(engine->synth().synthesize(kana, engine->voice()).size()) / engine->synth().sampleRate();
    std::printf("part1 %.3f\nkanji %.3f kana %.3f\n", part1, kanji, kanaSeconds);
    QThread::msleep(1500);

    // Then: the next stop, cut one second into its speech.
    t.restart();
    tape.cmdTapeNext_Click(); // returns when the chime has been heard
    QThread::msleep(1000);
    tape.cmdTapeStop_Click();
    std::printf("part2 %.3f\n", double(t.elapsed()) / 1000);
    std::fflush(stdout);
    QThread::msleep(1500);
    tape.ReleaseTape();
    mdlSndAPI::CloseAllSnd();
    return 0;
}
