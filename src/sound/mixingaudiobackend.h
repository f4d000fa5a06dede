// SPDX-License-Identifier: GPL-3.0-or-later
// The real back end's engine, apart from any device: every open channel has
// a decoding thread that fills a ring of 44.1 kHz stereo frames, and
// render() sums the rings of all playing channels. An output device calls
// render() from its own thread (SdlAudioBackend); tests call it directly.
#pragma once

#include "core/tape/peaklimiter.h"
#include "sound/audiobackend.h"
#include "sound/soundsource.h"

#include <QHash>

#include <memory>
#include <mutex>
#include <vector>

namespace carnea {

class SoundSource;

class MixingAudioBackend : public AudioBackend
{
public:
    MixingAudioBackend();
    ~MixingAudioBackend() override;

    QString name() const override { return QStringLiteral("mixer"); }
    bool open(const QString &alias, const QString &path, SoundType type) override;
    bool openStream(const QString &alias, std::shared_ptr<PcmStream> stream) override;
    void play(const QString &alias) override;
    void stop(const QString &alias) override;
    void close(const QString &alias) override;
    bool isOpen(const QString &alias) const override;
    bool isPlaying(const QString &alias) const override;
    qint64 remainingMs(const QString &alias) const override;

    // Writes the next frames (interleaved stereo, 44.1 kHz) of all playing
    // channels, summed and limited to PeakLimiter::kCeiling, to out. A channel whose decoder has not
    // caught up adds silence and does not move on. Any thread.
    void render(float *out, int frames);

    // Frames of the channel's current play that render() has taken so far.
    qint64 playedFrames(const QString &alias) const;
    // Frames of the channel decoded ahead and waiting for render().
    qint64 bufferedFrames(const QString &alias) const;

protected:
    // Time from render() to the loudspeaker, added to the end of each sound.
    virtual qint64 outputLatencyMs() const { return 0; }

private:
    struct Voice;
    bool openSource(const QString &alias, std::unique_ptr<SoundSource> source);
    void startVoice(Voice &voice);
    void stopVoice(Voice &voice);
    void reap();

    QHash<QString, std::shared_ptr<Voice>> m_voices; // user-interface thread only
    std::vector<std::shared_ptr<Voice>> m_retired;   // stopping, not yet joined

    mutable std::mutex m_mixMutex;                       // guards m_active
    std::vector<std::shared_ptr<Voice>> m_active;        // what render() mixes
    std::vector<float> m_scratch;                        // render()'s own buffer
    PeakLimiter m_limiter{kOutputRate, kOutputChannels}; // render()'s own
};

} // namespace carnea
