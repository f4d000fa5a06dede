// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/espeaksynth.h"

#include "core/tape/kanarules.h"

#include "core/tape/pcmstream.h"
#include "core/tape/peaklimiter.h"

#include <QFile>
#include <QFileInfo>

#include <espeak-ng/espeak_ng.h>
#include <espeak-ng/speak_lib.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <condition_variable>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace carnea {
namespace {

// The stream of the announcement being made, and what is done to its
// samples on the way; only the worker touches them.
thread_local PcmStream *t_stream = nullptr;
thread_local float t_gain = 1.0f;
thread_local PeakLimiter *t_limiter = nullptr;

int synthCallback(short *wav, int count, espeak_EVENT *)
{
    if (!t_stream || t_stream->cancelled())
        return 1; // stop making this announcement
    if (wav && count > 0) {
        thread_local std::vector<float> buffer;
        thread_local std::vector<qint16> samples;
        buffer.resize(size_t(count));
        samples.resize(size_t(count));
        for (int i = 0; i < count; ++i)
            buffer[size_t(i)] = float(wav[i]) / 32768.0f;
        if (t_limiter)
            t_limiter->process(buffer.data(), count, t_gain);
        for (int i = 0; i < count; ++i)
            samples[size_t(i)] = qint16(std::lround(std::clamp(buffer[size_t(i)] * 32768.0f, -32768.0f, 32767.0f)));
        t_stream->append(samples.data(), count);
    }
    return 0;
}

} // namespace

EspeakLevel espeakLevelOf(int volume)
{
    // eSpeak NG's amplitude grows with its volume, and above about 100 its
    // loudest sounds overflow and are cut. It gets half the volume; the
    // other half is a gain applied here, after which the limiter keeps the
    // peaks under full scale.
    const int v = std::clamp(volume, SpeechVoice::kMinVolume, SpeechVoice::kMaxVolume);
    const int espeak = (v + 1) / 2;
    return EspeakLevel{espeak, espeak > 0 ? float(v) / float(espeak) : 1.0f};
}

struct EspeakSynth::Worker
{
    struct Job
    {
        QByteArray utf8;
        SpeechVoice voice;
        std::shared_ptr<PcmStream> stream;
    };

    std::mutex mutex;
    std::condition_variable wake;
    std::deque<Job> jobs;

    // Runs on the worker for the rest of the process: eSpeak NG is loaded
    // once (it does not load again after it has been ended).
    void run(std::promise<int> started)
    {
        // Buffers of 10 ms: the callback, and with it a cancel, comes often.
        const int rate = espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 10, nullptr, espeakINITIALIZE_DONT_EXIT);
        if (rate <= 0 || espeak_SetVoiceByName("ja") != EE_OK) {
            started.set_value(-1);
            return;
        }
        espeak_SetSynthCallback(synthCallback);
        started.set_value(rate);
        for (;;) {
            Job job;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [this] { return !jobs.empty(); });
                job = std::move(jobs.front());
                jobs.pop_front();
            }
            if (!job.stream->cancelled()) {
                espeak_SetParameter(espeakRATE, job.voice.speed, 0);
                espeak_SetParameter(espeakPITCH, job.voice.pitch, 0);
                const EspeakLevel level = espeakLevelOf(job.voice.volume);
                espeak_SetParameter(espeakVOLUME, level.espeakVolume, 0);
                PeakLimiter limiter(rate, 1);
                t_stream = job.stream.get();
                t_gain = level.gain;
                t_limiter = &limiter;
                // Plain text, no markup: the kana are only ever words to say.
                espeak_Synth(job.utf8.constData(), size_t(job.utf8.size()) + 1, 0, POS_CHARACTER, 0, espeakCHARS_UTF8,
                             nullptr, nullptr);
                t_stream = nullptr;
                t_limiter = nullptr;
            }
            job.stream->finish();
        }
    }

    // The one worker of the process, made at the first call; rate is its
    // sample rate, or -1 when eSpeak NG did not load.
    static Worker *shared(int &rate)
    {
        static int s_rate = 0;
        static Worker *s_worker = nullptr;
        static std::once_flag once;
        std::call_once(once, [] {
            // Never freed: the thread serves until the process ends.
            auto *worker = new Worker;
            std::promise<int> started;
            std::future<int> result = started.get_future();
            std::thread([worker, p = std::move(started)]() mutable { worker->run(std::move(p)); }).detach();
            s_rate = result.get();
            s_worker = s_rate > 0 ? worker : nullptr;
        });
        rate = s_rate;
        return s_worker;
    }
};

bool EspeakSynth::dataPresent()
{
    // Only the data folder is looked up: the worker loads eSpeak NG itself.
    espeak_ng_InitializePath(nullptr);
    const char *path = nullptr;
    espeak_Info(&path);
    return path && QFileInfo(QFile::decodeName(path) + QStringLiteral("/ja_dict")).isFile();
}

std::unique_ptr<EspeakSynth> EspeakSynth::create(QString *error)
{
    int rate = 0;
    Worker *worker = Worker::shared(rate);
    if (!worker) {
        if (error)
            *error = QStringLiteral("eSpeak NG or its Japanese voice \"ja\" does not load");
        return nullptr;
    }
    return std::unique_ptr<EspeakSynth>(new EspeakSynth(worker, rate));
}

EspeakSynth::EspeakSynth(Worker *worker, int rate)
    : m_worker(worker)
    , m_rate(rate)
{
}

EspeakSynth::~EspeakSynth()
{
    // What this synthesiser still makes stops at its next buffer.
    for (const std::weak_ptr<PcmStream> &w : m_streams) {
        if (const std::shared_ptr<PcmStream> stream = w.lock())
            stream->cancel();
    }
}

void EspeakSynth::speak(const QString &kana, const SpeechVoice &voice, std::shared_ptr<PcmStream> stream)
{
    std::erase_if(m_streams, [](const std::weak_ptr<PcmStream> &w) { return w.expired(); });
    m_streams.push_back(stream);
    {
        std::lock_guard lock(m_worker->mutex);
        m_worker->jobs.push_back({voiceSafeKana(kana).toUtf8(), voice.clamped(), std::move(stream)});
    }
    m_worker->wake.notify_all();
}

std::vector<qint16> EspeakSynth::synthesize(const QString &kana, const SpeechVoice &voice)
{
    auto stream = std::make_shared<PcmStream>(m_rate);
    speak(kana, voice, stream);
    std::vector<float> buffer(4096);
    std::vector<qint16> out;
    for (int n; (n = stream->read(buffer.data(), int(buffer.size()))) > 0;) {
        for (int i = 0; i < n; ++i)
            out.push_back(qint16(std::clamp(buffer[size_t(i)] * 32768.0f, -32768.0f, 32767.0f)));
    }
    return out;
}

} // namespace carnea
