// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/soundsource.h"

#include "core/tape/pcmstream.h"
#include "platform/programmodule.h"

#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <vector>

namespace carnea {

SoundSource::~SoundSource() = default;

namespace {

// --- Streams ---------------------------------------------------------------

// A mono stream at its own rate, made stereo at the output rate by linear
// interpolation. read() waits for the writer, so it runs on the decoding
// thread only.
class StreamSource final : public SoundSource
{
public:
    explicit StreamSource(std::shared_ptr<PcmStream> stream)
        : m_stream(std::move(stream))
    {
    }

    qint64 frames() const override
    {
        if (!m_stream->finished())
            return -1;
        return (m_stream->written() * kOutputRate + m_stream->sampleRate() - 1) / m_stream->sampleRate();
    }

    int read(float *out, int count) override
    {
        const qint64 rate = m_stream->sampleRate();
        int done = 0;
        while (done < count) {
            const qint64 scaled = m_out * rate;
            const qint64 index = scaled / kOutputRate - m_base;
            if (index + 1 >= qint64(m_in.size()) && !m_eof) {
                // Only wait for the writer when nothing is ready to hand on.
                if (!refill(index, done == 0))
                    break;
                continue;
            }
            if (index >= qint64(m_in.size()))
                break;
            const float frac = float(scaled % kOutputRate) / kOutputRate;
            const float a = m_in[size_t(index)];
            const float b = index + 1 < qint64(m_in.size()) ? m_in[size_t(index) + 1] : a;
            out[done * 2] = out[done * 2 + 1] = a + (b - a) * frac;
            ++done;
            ++m_out;
        }
        return done;
    }

    bool rewind() override { return false; }
    void interrupt() override { m_stream->cancel(); }

private:
    // Keeps the samples from index on and appends what the stream has; false
    // when nothing came and the caller should hand on what it has.
    bool refill(qint64 index, bool wait)
    {
        const qint64 keep = std::clamp<qint64>(index, 0, qint64(m_in.size()));
        m_in.erase(m_in.begin(), m_in.begin() + keep);
        m_base += keep;
        float chunk[1024];
        int got = 0;
        if (wait) {
            got = m_stream->read(chunk, 1024);
            if (got == 0)
                m_eof = true;
        } else {
            bool more = true;
            got = m_stream->tryRead(chunk, 1024, &more);
            if (!more)
                m_eof = true;
            if (got == 0 && more)
                return false;
        }
        m_in.insert(m_in.end(), chunk, chunk + got);
        return true;
    }

    std::shared_ptr<PcmStream> m_stream;
    std::vector<float> m_in; // mono input samples from m_base on
    qint64 m_base = 0;
    qint64 m_out = 0;
    bool m_eof = false;
};

} // namespace

std::unique_ptr<SoundSource> SoundSource::fromStream(std::shared_ptr<PcmStream> stream)
{
    if (!stream || stream->sampleRate() < 1000)
        return nullptr;
    return std::make_unique<StreamSource>(std::move(stream));
}

std::unique_ptr<SoundSource> SoundSource::open(const QString &path, SoundType type)
{
    // WAV and MP3 through libsndfile, MIDI through FluidSynth: each in a
    // module of its own, loaded at the first sound of its kind.
    const DecoderModuleApi *decoder = ProgramModule::load<DecoderModuleApi>(
        type == SoundType::Sequencer ? QStringLiteral("midi") : QStringLiteral("wave"));
    return decoder ? decoder->open(path) : nullptr;
}

QString soundFontPath()
{
    static const QString found = [] {
        const char *const candidates[] = {
            "/usr/share/sounds/sf2/default-GM.sf2",
            "/usr/share/sounds/sf2/TimGM6mb.sf2",
            "/usr/share/sounds/sf2/FluidR3_GM.sf2",
        };
        for (const char *c : candidates) {
            const QString path = QString::fromLatin1(c);
            if (QFileInfo(path).isFile())
                return path;
        }
        return QString();
    }();
    return found;
}

} // namespace carnea
