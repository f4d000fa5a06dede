// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/nullaudiobackend.h"

#include "core/base/clock.h"
#include "core/tape/pcmstream.h"
#include "sound/soundsource.h"

#include <vector>

namespace carnea {

// Keeps sounds as bookkeeping only: open() and openStream() file a Channel under its alias, play()
// stamps it with the clock, and remainingMs() and positionMs() work out the rest from that stamp
// and the length whenever asked. No timer ends a sound, so the playing flag stays set after the
// sound has run out; isPlaying() goes by the time left instead.
bool NullAudioBackend::open(const QString &alias, const QString &path, SoundType type)
{
    const std::unique_ptr<SoundSource> source = SoundSource::open(path, type);
    if (!source)
        return false;
    qint64 frames = source->measureFrames();
    if (frames < 0) {
        // The file does not say how long it is: count by decoding it.
        std::vector<float> buffer(4096 * kOutputChannels);
        frames = 0;
        for (int n; (n = source->read(buffer.data(), 4096)) > 0;)
            frames += n;
    }
    Channel c;
    c.path = path;
    c.type = type;
    // Rounded up, so that a part of a millisecond counts whole: 44101 frames last 1001 ms, and a
    // single frame 1 ms.
    c.durationMs = (frames * 1000 + kOutputRate - 1) / kOutputRate;
    // Replaces a channel already on this alias, with starts back at 0; a failed open returns
    // earlier and leaves the old one in place.
    m_channels.insert(alias, c);
    return true;
}

bool NullAudioBackend::openStream(const QString &alias, std::shared_ptr<PcmStream> stream)
{
    // The same limit as SoundSource::fromStream(); it also keeps the divisor in durationMs() above
    // zero.
    if (!stream || stream->sampleRate() < 1000)
        return false;
    Channel c;
    c.type = SoundType::Wave;
    c.stream = std::move(stream);
    m_channels.insert(alias, c);
    return true;
}

qint64 NullAudioBackend::durationMs(const Channel &c) const
{
    if (!c.stream)
        return c.durationMs;
    const qint64 written = c.stream->written();
    const qint64 ms = (written * 1000 + c.stream->sampleRate() - 1) / c.stream->sampleRate();
    // While writing goes on, with 200 ms written and 300 ms since the start, the length is 310 ms,
    // so remainingMs() gives 10.
    if (c.stream->finished() || c.stream->cancelled())
        return ms;
    // Still being written: it lasts at least a little longer than now.
    return qMax(ms, Clock::instance().nowMs() - c.startedAtMs + 10);
}

void NullAudioBackend::play(const QString &alias)
{
    auto it = m_channels.find(alias);
    if (it == m_channels.end())
        return;
    it->playing = true;
    it->startedAtMs = Clock::instance().nowMs();
    ++it->starts;
}

void NullAudioBackend::stop(const QString &alias)
{
    auto it = m_channels.find(alias);
    if (it == m_channels.end())
        return;
    it->playing = false;
    if (it->stream)
        it->stream->cancel();
}

void NullAudioBackend::close(const QString &alias)
{
    auto it = m_channels.find(alias);
    if (it == m_channels.end())
        return;
    if (it->stream)
        it->stream->cancel();
    m_channels.erase(it);
}

bool NullAudioBackend::isOpen(const QString &alias) const { return m_channels.contains(alias); }

bool NullAudioBackend::isPlaying(const QString &alias) const { return remainingMs(alias) > 0; }

qint64 NullAudioBackend::remainingMs(const QString &alias) const
{
    const Channel *c = channel(alias);
    if (!c || !c->playing)
        return 0;
    return qMax<qint64>(0, c->startedAtMs + durationMs(*c) - Clock::instance().nowMs());
}

const NullAudioBackend::Channel *NullAudioBackend::channel(const QString &alias) const
{
    // The pointer leads into the hash: use it before a channel is added or removed.
    auto it = m_channels.constFind(alias);
    return it == m_channels.constEnd() ? nullptr : &*it;
}

qint64 NullAudioBackend::positionMs(const QString &alias) const
{
    const Channel *c = channel(alias);
    if (!c || c->starts == 0)
        return 0;
    return qMin(durationMs(*c), Clock::instance().nowMs() - c->startedAtMs);
}

} // namespace carnea
