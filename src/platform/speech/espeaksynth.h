// SPDX-License-Identifier: GPL-3.0-or-later
// eSpeak NG's Japanese voice, synthesising in this process on a worker thread
// of its own. Every call into eSpeak NG runs on that thread (the library keeps
// global state), one announcement at a time; the samples go into a PcmStream
// as they are made, so playing can begin after the first few milliseconds.
// All synthesisers of the process share that one thread.
#pragma once

#include "platform/speechvoice.h"

#include <QString>

#include <memory>
#include <vector>

namespace carnea {

class PcmStream;

// How a voice's volume is made: eSpeak NG's own volume, and the gain the
// samples then get before the peak limiter (core/tape/peaklimiter.h).
struct EspeakLevel
{
    int espeakVolume = 0;
    float gain = 1.0f;
};
EspeakLevel espeakLevelOf(int volume);

class EspeakSynth
{
public:
    // Starts the worker and loads the Japanese voice on it at the first call;
    // nothing (and error set) when eSpeak NG or its voice "ja" cannot be
    // loaded.
    static std::unique_ptr<EspeakSynth> create(QString *error = nullptr);
    // Whether eSpeak NG's data with the Japanese dictionary is installed,
    // without loading it.
    static bool dataPresent();
    ~EspeakSynth();
    EspeakSynth(const EspeakSynth &) = delete;
    EspeakSynth &operator=(const EspeakSynth &) = delete;

    // The rate of the samples it makes.
    [[nodiscard]] int sampleRate() const { return m_rate; }

    // Queues kana (already made speakable) to be spoken into stream, which
    // it first rewrites where the voice would spell a kana out
    // (voiceSafeKana) and finishes at the end; returns at once. Cancelling the stream stops
    // the synthesis within one buffer of 10 ms of speech. Streams still being
    // made when the synthesiser goes are cancelled.
    void speak(const QString &kana, const SpeechVoice &voice, std::shared_ptr<PcmStream> stream);

    // Speaks kana and waits for all of it (tools, benchmarks).
    std::vector<qint16> synthesize(const QString &kana, const SpeechVoice &voice);

private:
    struct Worker;
    EspeakSynth(Worker *worker, int rate);

    Worker *m_worker; // shared, lives to the end of the process
    int m_rate;
    std::vector<std::weak_ptr<PcmStream>> m_streams;
};

} // namespace carnea
