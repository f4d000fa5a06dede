// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/mixingaudiobackend.h"

#include "sound/soundsource.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <thread>

namespace carnea {
namespace {

// Mixes the sounds opened under aliases into one stream of float frames. Each voice that plays has
// a thread that decodes its source into a ring, and render() adds up what the rings of the voices
// in m_active hold. open() puts a voice into m_voices, play() starts its thread and enters it in
// m_active, and close() moves it to m_retired, where reap() drops it once its thread is done.
// m_mixMutex guards m_active between render() and the control methods; m_voices and m_retired have
// no lock, so the control methods must not run at the same time as each other.
constexpr int kRingFrames = kOutputRate / 2; // half a second ahead
constexpr int kDecodeChunk = 1024;

qint64 steadyMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count();
}

// Single producer (the decoding thread), single consumer (render()).
class FrameRing
{
public:
    FrameRing()
        : m_data(size_t(kRingFrames) * kOutputChannels)
    {
    }

    // Only for a ring that neither side is using: startVoice() calls it before the thread starts
    // and while the voice is out of the mix.
    void clear()
    {
        m_read.store(0);
        m_write.store(0);
    }
    size_t available() const
    {
        // Both counters only grow while a sound plays and are reduced to a slot at each access, so
        // a full ring and an empty one differ. In a ring of 100 frames, 130 written and 50 read
        // leave 80 available, and the next frame goes to slot 30.
        return m_write.load(std::memory_order_acquire) - m_read.load(std::memory_order_acquire);
    }
    size_t space() const { return kRingFrames - available(); }

    // Takes what fits and returns how many frames that was, 0 when the ring is full; the caller
    // must offer the rest again.
    size_t write(const float *in, size_t frames)
    {
        frames = std::min(frames, space());
        size_t w = m_write.load(std::memory_order_relaxed);
        for (size_t i = 0; i < frames; ++i, ++w) {
            const size_t at = (w % kRingFrames) * kOutputChannels;
            m_data[at] = in[i * 2];
            m_data[at + 1] = in[i * 2 + 1];
        }
        // Stored after the samples, with release: a consumer that sees the new count also sees the
        // frames it covers.
        m_write.store(w, std::memory_order_release);
        return frames;
    }

    size_t read(float *out, size_t frames)
    {
        frames = std::min(frames, available());
        size_t r = m_read.load(std::memory_order_relaxed);
        for (size_t i = 0; i < frames; ++i, ++r) {
            const size_t at = (r % kRingFrames) * kOutputChannels;
            out[i * 2] = m_data[at];
            out[i * 2 + 1] = m_data[at + 1];
        }
        // Stored only after the copy, since it lets the producer overwrite these slots.
        m_read.store(r, std::memory_order_release);
        return frames;
    }

private:
    std::vector<float> m_data;
    std::atomic<size_t> m_read{0};
    std::atomic<size_t> m_write{0};
};

} // namespace

// One opened sound, with its source, ring and decoding thread. The thread uses the voice by
// reference, so it must be joined before the voice is destroyed; m_voices or m_retired holds the
// voice until then.
struct MixingAudioBackend::Voice
{
    std::unique_ptr<SoundSource> source;
    // Negative while the length is unknown; remainingMs() then asks the source again.
    qint64 totalFrames = -1;
    FrameRing ring;
    std::thread worker;
    std::mutex wakeMutex;
    std::condition_variable wake;
    std::atomic<bool> cancel{false};
    std::atomic<bool> decoded{false};  // the decoder wrote its last frame
    std::atomic<bool> finished{false}; // the decoding thread is done
    std::atomic<bool> started{false};
    std::atomic<bool> mixing{false}; // in m_active
    std::atomic<qint64> played{0};
    std::atomic<qint64> endedAtMs{0}; // steady time render() took the last frame

    void decode()
    {
        std::vector<float> buffer(size_t(kDecodeChunk) * kOutputChannels);
        // Preparing happens on this thread because it can be slow. When it fails, the flags below
        // are still set, and render() drops the voice with nothing played.
        if (source->prepare()) {
            while (!cancel.load()) {
                const int n = source->read(buffer.data(), kDecodeChunk);
                if (n <= 0)
                    break;
                size_t done = 0;
                while (done < size_t(n) && !cancel.load()) {
                    // With 1024 frames decoded and room for 600, the first pass writes 600 and a
                    // later one the other 424.
                    done += ring.write(buffer.data() + done * 2, size_t(n) - done);
                    if (done < size_t(n)) {
                        std::unique_lock lock(wakeMutex);
                        wake.wait_for(lock, std::chrono::milliseconds(20),
                                      [this] { return cancel.load() || ring.space() > 0; });
                    }
                }
            }
        }
        // Set after the last write to the ring, so whoever sees it true can also see all the
        // frames.
        decoded.store(true, std::memory_order_release);
        finished.store(true, std::memory_order_release);
    }

    void wakeUp()
    {
        // Taking the mutex orders this with the waiter's check.
        {
            std::lock_guard lock(wakeMutex);
        }
        wake.notify_one();
    }
};

MixingAudioBackend::MixingAudioBackend() = default;

MixingAudioBackend::~MixingAudioBackend()
{
    {
        // Emptying the mix first keeps render() away from voices whose threads are being stopped.
        std::lock_guard lock(m_mixMutex);
        m_active.clear();
    }
    for (auto &voice : m_voices)
        stopVoice(*voice);
    for (auto &voice : m_retired)
        stopVoice(*voice);
}

bool MixingAudioBackend::open(const QString &alias, const QString &path, SoundType type)
{
    reap();
    // Checked here so that a MIDI file fails to open at once, not later on the decoding thread.
    if (type == SoundType::Sequencer && soundFontPath().isEmpty())
        return false;
    return openSource(alias, SoundSource::open(path, type));
}

bool MixingAudioBackend::openStream(const QString &alias, std::shared_ptr<PcmStream> stream)
{
    reap();
    return openSource(alias, SoundSource::fromStream(std::move(stream)));
}

bool MixingAudioBackend::openSource(const QString &alias, std::unique_ptr<SoundSource> source)
{
    if (!source)
        return false;
    auto voice = std::make_shared<Voice>();
    voice->totalFrames = source->frames();
    voice->source = std::move(source);
    m_voices.insert(alias, voice);
    return true;
}

void MixingAudioBackend::startVoice(Voice &voice)
{
    // The state of an earlier play must be gone before the thread starts: a cancel flag left set
    // would end decoding at once. The earlier thread must have been joined already.
    voice.ring.clear();
    voice.cancel.store(false);
    voice.decoded.store(false);
    voice.finished.store(false);
    voice.played.store(0);
    voice.endedAtMs.store(0);
    voice.started.store(true);
    voice.worker = std::thread([&voice] { voice.decode(); });
}

void MixingAudioBackend::stopVoice(Voice &voice)
{
    // The flag is set before the interrupt and the wake-up, so a decoder that comes out of a wait
    // finds it. The join then blocks until the thread ends; a voice never played has no thread to
    // join.
    voice.cancel.store(true);
    voice.source->interrupt();
    voice.wakeUp();
    if (voice.worker.joinable())
        voice.worker.join();
}

void MixingAudioBackend::play(const QString &alias)
{
    reap();
    const auto it = m_voices.constFind(alias);
    if (it == m_voices.constEnd())
        return;
    const std::shared_ptr<Voice> voice = *it;
    if (voice->started.load()) {
        // Played before: stop that play and go back to the beginning.
        stop(alias);
        // Safe for the source only after stop(), which has joined the thread that was reading from
        // it.
        if (!voice->source->rewind())
            return;
    }
    startVoice(*voice);
    std::lock_guard lock(m_mixMutex);
    // Entered after startVoice() has reset the decoded flag; render() would otherwise take the
    // voice for finished and drop it.
    m_active.push_back(voice);
    voice->mixing.store(true);
}

void MixingAudioBackend::stop(const QString &alias)
{
    const auto it = m_voices.constFind(alias);
    if (it == m_voices.constEnd())
        return;
    const std::shared_ptr<Voice> voice = *it;
    {
        std::lock_guard lock(m_mixMutex);
        // Out of the mix first: once the lock is released, render() no longer touches this voice's
        // ring.
        std::erase(m_active, voice);
        voice->mixing.store(false);
    }
    stopVoice(*voice);
    // Zero marks the sound as stopped, not played out, so remainingMs() adds no output latency. It
    // comes after the removal because render() may have set a time just before.
    voice->endedAtMs.store(0);
}

void MixingAudioBackend::close(const QString &alias)
{
    const auto it = m_voices.find(alias);
    if (it == m_voices.end())
        return;
    // This copy keeps the voice alive after it leaves the map.
    const std::shared_ptr<Voice> voice = *it;
    m_voices.erase(it);
    {
        std::lock_guard lock(m_mixMutex);
        std::erase(m_active, voice);
        voice->mixing.store(false);
    }
    // The decoding thread may be busy (loading the SoundFont); let it end on
    // its own rather than wait for it here.
    voice->cancel.store(true);
    voice->source->interrupt();
    voice->wakeUp();
    m_retired.push_back(voice);
    reap();
}

void MixingAudioBackend::reap()
{
    std::erase_if(m_retired, [](const std::shared_ptr<Voice> &voice) {
        // A thread still at work keeps its voice in the list for a later call. Once finished is
        // set the join is short, and a voice that was never played goes at once.
        if (voice->worker.joinable() && !voice->finished.load(std::memory_order_acquire))
            return false;
        if (voice->worker.joinable())
            voice->worker.join();
        return true;
    });
}

bool MixingAudioBackend::isOpen(const QString &alias) const { return m_voices.contains(alias); }

bool MixingAudioBackend::isPlaying(const QString &alias) const { return remainingMs(alias) > 0; }

qint64 MixingAudioBackend::remainingMs(const QString &alias) const
{
    const auto it = m_voices.constFind(alias);
    if (it == m_voices.constEnd())
        return 0;
    const Voice &voice = **it;
    if (!voice.started.load())
        return 0;
    if (!voice.mixing.load()) {
        const qint64 ended = voice.endedAtMs.load();
        if (ended == 0)
            return 0; // stopped
        // The last frames have left the ring but may still be on their way out. With a latency of
        // 40 ms, an end at 1000 and the time now 1015, 25 ms remain.
        return qMax<qint64>(0, ended + outputLatencyMs() - steadyMs());
    }
    qint64 left = 10; // length unknown, or the decoder is late: look again soon
    // A stream's length becomes known when its writer has finished.
    const qint64 total = voice.totalFrames >= 0 ? voice.totalFrames : voice.source->frames();
    // Never below 10 ms while the voice is in the mix, so a caller waiting for 0 does not stop
    // early when the decoder is behind.
    if (total > 0)
        left = qMax<qint64>(left, (total - voice.played.load()) * 1000 / kOutputRate);
    return left + outputLatencyMs();
}

qint64 MixingAudioBackend::playedFrames(const QString &alias) const
{
    const auto it = m_voices.constFind(alias);
    return it == m_voices.constEnd() ? 0 : (*it)->played.load();
}

qint64 MixingAudioBackend::bufferedFrames(const QString &alias) const
{
    const auto it = m_voices.constFind(alias);
    return it == m_voices.constEnd() ? 0 : qint64((*it)->ring.available());
}

void MixingAudioBackend::render(float *out, int frames)
{
    // Voices are added to out, so it must start as silence; it stays silent where a ring runs
    // short.
    std::fill(out, out + size_t(frames) * kOutputChannels, 0.0f);
    std::lock_guard lock(m_mixMutex);
    if (m_scratch.size() < size_t(frames) * kOutputChannels)
        m_scratch.resize(size_t(frames) * kOutputChannels);
    for (auto it = m_active.begin(); it != m_active.end();) {
        Voice &voice = **it;
        // Read before the ring: if it is true, no more frames can come, and an empty ring below
        // means the end. Read afterwards, it could hide frames written in between.
        const bool decoded = voice.decoded.load(std::memory_order_acquire);
        const size_t got = voice.ring.read(m_scratch.data(), size_t(frames));
        for (size_t i = 0; i < got * kOutputChannels; ++i)
            out[i] += m_scratch[i];
        voice.played.fetch_add(qint64(got));
        if (got > 0)
            voice.wakeUp();
        if (decoded && voice.ring.available() == 0) {
            // The time is stored before mixing is cleared; the other way round, remainingMs()
            // could find 0 and take the sound for stopped.
            voice.endedAtMs.store(steadyMs());
            voice.mixing.store(false);
            it = m_active.erase(it);
        } else {
            ++it;
        }
    }
    // Sounds that add up above full scale are turned down, not cut flat.
    m_limiter.process(out, frames);
}

} // namespace carnea
