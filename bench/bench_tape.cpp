// SPDX-License-Identifier: GPL-3.0-or-later
// The announcement tape's speech: the time from "送り" (TapeNext) to the
// first speech sample the mixer takes, for a 20-character announcement,
// once for the first announcement after start (the dictionary and the voice
// in use for the first time) and then for every further one; and how fast
// speech is made against its length (real-time factor).
#include "core/io/cp932.h"
#include "core/tape/pcmstream.h"
#include "core/settings/settingsrecord.h"
#include "platform/speech/realspeechengine.h"
#include "sound/mdlk_tape.h"
#include "sound/mdlsndapi.h"
#include "sound/mixingaudiobackend.h"
#include "sound/speechoutput.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <chrono>
#include <thread>

using namespace carnea;

namespace {

const QString kAnnouncement = QStringLiteral("次は、市民病院前です。お降りの方はどうぞ");
constexpr int kEntries = 1000;

qint64 steadyNs()
{
    using namespace std::chrono;
    return duration_cast<nanoseconds>(steady_clock::now().time_since_epoch()).count();
}

// The program's speech output, keeping the stream it was last given.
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

// The tape over the real mixing engine (no device needed), with a route of
// kEntries announcements.
class TapeRig
{
public:
    bool make()
    {
        mdlSndAPI::setBackend(std::make_unique<MixingAudioBackend>());
        QFile tp(m_dir.filePath(QStringLiteral("12tp.csv")));
        if (!tp.open(QIODevice::WriteOnly))
            return false;
        const QByteArray line = cp932::encode(kAnnouncement + QStringLiteral(",0,0\r\n"));
        for (int i = 0; i < kEntries; ++i)
            tp.write(line);
        tp.close();
        m_tape = std::make_unique<mdlK_Tape>(m_settings);
        m_tape->setEngineFactory([this]() -> std::unique_ptr<SpeechEngine> {
            return RealSpeechEngine::create(std::make_unique<WatchedOutput>(m_last), QString());
        });
        m_tape->InitTape();
        load();
        return m_tape->engine() != nullptr && m_tape->TapeCount() == kEntries;
    }
    ~TapeRig()
    {
        m_tape.reset();
        mdlSndAPI::setBackend(nullptr);
    }

    void load() { m_tape->LoadTape(m_dir.path() + u'/', QStringLiteral("12")); }

    // Seconds from TapeNext to the mixer's first read of the speech.
    double next()
    {
        if (m_tape->TapePos() >= m_tape->TapeCount())
            load();
        const qint64 start = steadyNs();
        m_tape->TapeNext();
        const std::shared_ptr<PcmStream> stream = m_last;
        qint64 first = 0;
        while (stream && (first = stream->firstReadNs()) == 0 && !stream->finished())
            std::this_thread::yield();
        while (stream && (first = stream->firstReadNs()) == 0 && steadyNs() - start < 2'000'000'000)
            std::this_thread::yield();
        return first == 0 ? -1.0 : double(first - start) / 1e9;
    }
    mdlK_Tape &tape() { return *m_tape; }

private:
    QTemporaryDir m_dir;
    SettingsRecord m_settings;
    std::shared_ptr<PcmStream> m_last;
    std::unique_ptr<mdlK_Tape> m_tape;
};

TapeRig &rig()
{
    static TapeRig r;
    return r;
}

void BM_TapeNextToFirstSample_FirstAfterStart(benchmark::State &state)
{
    // InitTape at start-up: the dictionary and the voice are loaded.
    const qint64 init = steadyNs();
    if (!rig().make()) {
        state.SkipWithError("no speech engine");
        return;
    }
    state.counters["InitTape_ms"] = double(steadyNs() - init) / 1e6;
    for (auto _ : state) {
        const double s = rig().next();
        if (s < 0) {
            state.SkipWithError("no speech sample came");
            return;
        }
        state.SetIterationTime(s);
    }
}

void BM_TapeNextToFirstSample(benchmark::State &state)
{
    if (!rig().tape().engine()) {
        state.SkipWithError("no speech engine");
        return;
    }
    for (auto _ : state) {
        const double s = rig().next();
        if (s < 0) {
            state.SkipWithError("no speech sample came");
            return;
        }
        state.SetIterationTime(s);
    }
}

// Synthesis time divided by the length of the speech made.
void BM_SynthesisRealTimeFactor(benchmark::State &state)
{
    std::unique_ptr<RealSpeechEngine> engine;
    {
        struct Silent : SpeechOutput
        {
            bool start(std::shared_ptr<PcmStream>) override { return true; }
            void stop() override { }
        };
        engine = RealSpeechEngine::create(std::make_unique<Silent>(), QString());
    }
    if (!engine) {
        state.SkipWithError("no speech engine");
        return;
    }
    const QString kana = engine->kana(kAnnouncement);
    double spoken = 0;
    double spent = 0;
    for (auto _ : state) {
        const qint64 start = steadyNs();
        const std::vector<qint16> samples = engine->synth().synthesize(kana, engine->voice());
        spent += double(steadyNs() - start) / 1e9;
        spoken += double(samples.size()) / engine->synth().sampleRate();
    }
    state.counters["speech_s"] = spoken / double(state.iterations());
    state.counters["rtf"] = spoken > 0 ? spent / spoken : 0;
}

} // namespace

// Registered first: it must see the first announcement of the process.
BENCHMARK(BM_TapeNextToFirstSample_FirstAfterStart)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TapeNextToFirstSample)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SynthesisRealTimeFactor)->Unit(benchmark::kMillisecond);

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
