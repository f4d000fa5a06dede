// SPDX-License-Identifier: GPL-3.0-or-later
// Decoders: a sound file as a stream of 44.1 kHz stereo float frames.
// WAV and MP3 come through libsndfile (MP3 by its mpg123 decoder), MIDI is
// rendered by FluidSynth with the General MIDI SoundFont of the system; each
// lives in a module of the program (platform/programmodule.h: carnea_wave.so
// in sound/wave/, carnea_midi.so in sound/midi/), loaded at the first sound
// of its kind. Without its module a kind of sound does not open.
#pragma once

#include "sound/audiobackend.h"

#include <QString>

#include <memory>

namespace carnea {

class PcmStream;

constexpr int kOutputRate = 44100;
constexpr int kOutputChannels = 2;

// A MIDI file is read whole; a larger one is no sound.
constexpr qint64 kMaxMidiFileBytes = qint64(16) << 20;

class SoundSource
{
public:
    virtual ~SoundSource();

    // Opens path for type: cheap (headers only, the MIDI file's bytes and
    // its header chunk), so it can run on the user-interface thread. Nothing
    // when the file cannot be read as that type or is no regular file.
    static std::unique_ptr<SoundSource> open(const QString &path, SoundType type);

    // Length in output frames as far as known; -1 when unknown. Cheap, any
    // thread.
    virtual qint64 frames() const = 0;
    // Finds the length where frames() does not know it without work: a
    // MIDI file's length takes reading all its events (tens of milliseconds
    // per megabyte), so the mixing engine measures on its decoding thread
    // (prepare() does it) and frames() knows it from then on.
    virtual qint64 measureFrames() { return frames(); }
    // Heavy set-up (loading the SoundFont); runs on the decoding thread.
    virtual bool prepare() { return true; }
    // Writes up to count frames (interleaved stereo) to out; 0 at the end.
    virtual int read(float *out, int count) = 0;
    // Back to the first frame.
    virtual bool rewind() = 0;
    // Any thread: a read() that waits for its samples (a stream still being
    // written) returns at once, now and from now on.
    virtual void interrupt() { }

    // Plays a stream as it is written; its length is unknown until the writer
    // has finished, and a stream plays only once.
    static std::unique_ptr<SoundSource> fromStream(std::shared_ptr<PcmStream> stream);
};

// What a decoder module hands over.
struct DecoderModuleApi
{
    // As SoundSource::open for the module's kind of sound.
    std::unique_ptr<SoundSource> (*open)(const QString &path);
};

// The General MIDI SoundFont to render MIDI with; empty when none is
// installed.
QString soundFontPath();

} // namespace carnea
