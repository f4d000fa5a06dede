// SPDX-License-Identifier: GPL-3.0-or-later
// The WAV and MP3 module (carnea_wave.so): sound files read by libsndfile.
#include "core/io/regularfile.h"
#include "platform/programmodule.h"
#include "sound/soundsource.h"

#include <sndfile.h>

#include <algorithm>
#include <vector>

#include <unistd.h>

namespace carnea {
namespace {

// libsndfile's frames, folded to stereo and resampled to the output rate by
// linear interpolation (good enough for chimes and melodies, and cheap).
class SndfileSource final : public SoundSource
{
public:
    SndfileSource(SNDFILE *file, int fd, const SF_INFO &info)
        : m_file(file)
        , m_fd(fd)
        , m_info(info)
    {
        m_in.reserve(size_t(kChunk + 1) * kOutputChannels);
    }
    ~SndfileSource() override
    {
        sf_close(m_file);
        ::close(m_fd);
    }

    qint64 frames() const override
    {
        if (m_info.frames <= 0 || m_info.frames == SF_COUNT_MAX)
            return -1;
        // Output frame k sits at input position k * rate / kOutputRate.
        return (qint64(m_info.frames) * kOutputRate + m_info.samplerate - 1) / m_info.samplerate;
    }

    int read(float *out, int count) override
    {
        int done = 0;
        while (done < count) {
            // Output frame m_out needs the input frame at or before its
            // position and the one after it; positions are exact fractions.
            const qint64 scaled = m_out * m_info.samplerate;
            const qint64 index = scaled / kOutputRate - m_base;
            if (index + 1 >= inFrames() && !m_eof) {
                refill(index);
                continue;
            }
            if (index >= inFrames())
                break; // past the last input frame
            const float frac = float(scaled % kOutputRate) / kOutputRate;
            const float *a = &m_in[size_t(index) * 2];
            const float *b = index + 1 < inFrames() ? a + 2 : a;
            out[done * 2] = a[0] + (b[0] - a[0]) * frac;
            out[done * 2 + 1] = a[1] + (b[1] - a[1]) * frac;
            ++done;
            ++m_out;
        }
        return done;
    }

    bool rewind() override
    {
        if (sf_seek(m_file, 0, SEEK_SET) < 0)
            return false;
        m_in.clear();
        m_base = 0;
        m_out = 0;
        m_eof = false;
        return true;
    }

private:
    static constexpr int kChunk = 4096;

    qint64 inFrames() const { return qint64(m_in.size() / 2); }

    // Keeps the frames from index on and appends the next chunk of the file.
    void refill(qint64 index)
    {
        const qint64 keep = std::clamp<qint64>(index, 0, inFrames());
        m_in.erase(m_in.begin(), m_in.begin() + keep * 2);
        m_base += keep;
        std::vector<float> raw(size_t(kChunk) * size_t(m_info.channels));
        const sf_count_t got = sf_readf_float(m_file, raw.data(), kChunk);
        if (got <= 0) {
            m_eof = true;
            return;
        }
        for (sf_count_t i = 0; i < got; ++i) {
            const float *f = &raw[size_t(i) * size_t(m_info.channels)];
            m_in.push_back(f[0]);
            m_in.push_back(m_info.channels > 1 ? f[1] : f[0]);
        }
    }

    SNDFILE *m_file;
    int m_fd; // ours: libsndfile is told not to close it
    SF_INFO m_info;
    std::vector<float> m_in; // stereo input frames from m_base on
    qint64 m_base = 0;
    qint64 m_out = 0; // next output frame
    bool m_eof = false;
};

std::unique_ptr<SoundSource> openSndfile(const QString &path)
{
    // Only a regular file: a FIFO or device named like a sound never blocks
    // or streams for ever.
    const int fd = openRegularDescriptor(path);
    if (fd < 0)
        return nullptr;
    SF_INFO info{};
    SNDFILE *file = sf_open_fd(fd, SFM_READ, &info, SF_FALSE);
    if (!file) {
        ::close(fd);
        return nullptr;
    }
    const int major = info.format & SF_FORMAT_TYPEMASK;
    // An "x.mp3" holding a WAV (or the reverse) still plays, as media players
    // do; only files libsndfile cannot read at all fail.
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 768000 || major == 0) {
        sf_close(file);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SndfileSource>(file, fd, info);
}

const DecoderModuleApi kApi{&openSndfile};
const ModuleEntry kEntry{kModuleInterface, QT_VERSION, &kApi};

} // namespace
} // namespace carnea

CARNEA_MODULE_ENTRY { return &carnea::kEntry; }
