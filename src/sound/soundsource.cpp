// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/soundsource.h"

#include "core/tape/pcmstream.h"
#include "sound/midifile.h"

#include "core/io/regularfile.h"

#include <QFile>
#include <QFileInfo>

#include <fluidsynth.h>
#include <sndfile.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <mutex>
#include <vector>

#include <unistd.h>

namespace carnea {

SoundSource::~SoundSource() = default;

namespace {

// --- WAV and MP3 -----------------------------------------------------------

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

std::unique_ptr<SoundSource> openSndfile(const QString &path, SoundType type)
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
    Q_UNUSED(type);
    if (info.channels < 1 || info.samplerate < 1000 || info.samplerate > 768000 || major == 0) {
        sf_close(file);
        ::close(fd);
        return nullptr;
    }
    return std::make_unique<SndfileSource>(file, fd, info);
}

// --- MIDI ------------------------------------------------------------------

void quietFluidLog(int, const char *, void *) { }

// A synthesiser with the SoundFont loaded costs a few tens of milliseconds to
// make, so finished MIDI sounds hand theirs back for the next one.
class SynthPool
{
public:
    static SynthPool &instance()
    {
        static SynthPool pool;
        return pool;
    }

    fluid_synth_t *take()
    {
        {
            std::lock_guard lock(m_mutex);
            if (!m_free.empty()) {
                fluid_synth_t *s = m_free.back();
                m_free.pop_back();
                return s;
            }
        }
        const QString font = soundFontPath();
        if (font.isEmpty())
            return nullptr;
        fluid_synth_t *synth = new_fluid_synth(m_settings);
        if (!synth)
            return nullptr;
        if (fluid_synth_sfload(synth, QFile::encodeName(font).constData(), 1) == FLUID_FAILED) {
            delete_fluid_synth(synth);
            return nullptr;
        }
        return synth;
    }

    void give(fluid_synth_t *synth)
    {
        fluid_synth_system_reset(synth);
        std::lock_guard lock(m_mutex);
        m_free.push_back(synth);
    }

    fluid_settings_t *settings() const { return m_settings; }

private:
    SynthPool()
    {
        fluid_set_log_function(FLUID_WARN, quietFluidLog, nullptr);
        fluid_set_log_function(FLUID_INFO, quietFluidLog, nullptr);
        fluid_set_log_function(FLUID_DBG, quietFluidLog, nullptr);
        m_settings = new_fluid_settings();
        fluid_settings_setnum(m_settings, "synth.sample-rate", kOutputRate);
        fluid_settings_setnum(m_settings, "synth.gain", 0.6);
        fluid_settings_setint(m_settings, "synth.cpu-cores", 1);
        fluid_settings_setint(m_settings, "synth.lock-memory", 0);
        // The player must move with the samples we render, not the wall clock.
        fluid_settings_setstr(m_settings, "player.timing-source", "sample");
    }
    ~SynthPool()
    {
        for (fluid_synth_t *s : m_free)
            delete_fluid_synth(s);
        delete_fluid_settings(m_settings);
    }

    std::mutex m_mutex;
    std::vector<fluid_synth_t *> m_free;
    fluid_settings_t *m_settings = nullptr;
};

class MidiSource final : public SoundSource
{
public:
    explicit MidiSource(QByteArray data)
        : m_data(std::move(data))
    {
    }
    ~MidiSource() override { release(); }

    qint64 frames() const override { return m_frames.load(std::memory_order_acquire); }

    qint64 measureFrames() override
    {
        if (!m_measured) {
            m_measured = true;
            const std::optional<MidiFileInfo> info = readMidiFileInfo(m_data);
            m_wellFormed = info.has_value();
            m_frames.store(info ? qint64(double(info->durationUs) * kOutputRate / 1e6 + 0.5) : 0,
                           std::memory_order_release);
        }
        return frames();
    }

    bool prepare() override
    {
        // A file whose events run past their data plays nothing.
        measureFrames();
        if (!m_wellFormed)
            return false;
        if (!m_synth)
            m_synth = SynthPool::instance().take();
        if (!m_synth)
            return false;
        return startPlayer();
    }

    int read(float *out, int count) override
    {
        if (!m_player)
            return 0;
        const qint64 left = frames() - m_rendered;
        if (left > 0) {
            count = int(std::min<qint64>(count, left));
        } else {
            // After the last event, let ringing notes fade for a moment. The
            // player itself idles on for seconds before it calls the song
            // done, so its state is no guide to the end.
            if (m_tail <= 0 || fluid_synth_get_active_voice_count(m_synth) == 0)
                return 0;
            count = std::min(count, m_tail);
            m_tail -= count;
        }
        if (fluid_synth_write_float(m_synth, count, out, 0, 2, out, 1, 2) != FLUID_OK)
            return 0;
        m_rendered += count;
        return count;
    }

    bool rewind() override { return m_synth ? startPlayer() : true; }

private:
    static constexpr int kTailFrames = kOutputRate / 2;

    bool startPlayer()
    {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
            m_player = nullptr;
        }
        fluid_synth_system_reset(m_synth);
        m_player = new_fluid_player(m_synth);
        if (!m_player)
            return false;
        if (fluid_player_add_mem(m_player, m_data.constData(), size_t(m_data.size())) != FLUID_OK
            || fluid_player_play(m_player) != FLUID_OK) {
            delete_fluid_player(m_player);
            m_player = nullptr;
            return false;
        }
        m_tail = kTailFrames;
        m_rendered = 0;
        return true;
    }

    void release()
    {
        if (m_player) {
            fluid_player_stop(m_player);
            delete_fluid_player(m_player);
            m_player = nullptr;
        }
        if (m_synth) {
            SynthPool::instance().give(m_synth);
            m_synth = nullptr;
        }
    }

    QByteArray m_data;
    bool m_measured = false;
    bool m_wellFormed = false;
    std::atomic<qint64> m_frames{-1};
    fluid_synth_t *m_synth = nullptr;
    fluid_player_t *m_player = nullptr;
    int m_tail = 0;
    qint64 m_rendered = 0;
};

std::unique_ptr<SoundSource> openMidi(const QString &path)
{
    FileReadResult file = readRegularFile(path, kMaxMidiFileBytes);
    if (!file.ok())
        return nullptr;
    QByteArray data = std::move(file.data);
    // Only the header chunk here; the events are read where the sound is
    // prepared, off the user-interface thread.
    if (!looksLikeMidiFile(data))
        return nullptr;
    return std::make_unique<MidiSource>(std::move(data));
}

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
    if (type == SoundType::Sequencer)
        return openMidi(path);
    return openSndfile(path, type);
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
