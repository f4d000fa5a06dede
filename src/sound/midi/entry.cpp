// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI module (carnea_midi.so): Standard MIDI Files rendered by
// FluidSynth with the system's General MIDI SoundFont.
#include "core/io/regularfile.h"
#include "platform/programmodule.h"
#include "sound/midifile.h"
#include "sound/soundsource.h"

#include <QFile>

#include <fluidsynth.h>

#include <algorithm>
#include <atomic>
#include <mutex>
#include <vector>

namespace carnea {
namespace {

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

const DecoderModuleApi kApi{&openMidi};
const ModuleEntry kEntry{kModuleInterface, QT_VERSION, &kApi};

} // namespace
} // namespace carnea

CARNEA_MODULE_ENTRY { return &carnea::kEntry; }
