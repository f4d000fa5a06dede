// SPDX-License-Identifier: GPL-3.0-or-later
// What the sound slots play through. A back end holds named channels (the
// slot aliases): each holds at most one open sound, which plays from its
// beginning, can be stopped, and stays open after it has ended until it is
// closed. Every call comes from the user-interface thread and returns at
// once; decoding and output run elsewhere.
#pragma once

#include <QString>

#include <memory>
#include <optional>

namespace carnea {

class PcmStream;

enum class SoundType {
    Wave,      // RIFF waveform and anything else libsndfile reads
    Mpeg,      // MPEG audio (MP3)
    Sequencer, // Standard MIDI File
};

// The kind of a sound from the last three characters of its name, upper-cased
// and stripped of spaces: "WAV", "MP3" or "MID". No dot is needed, so "xwav"
// is a waveform sound while "x.wave" and "x.midi" are nothing.
std::optional<SoundType> soundTypeFromName(const QString &path);

class AudioBackend
{
public:
    virtual ~AudioBackend();

    // A short name for logs and tools: "sdl", "null".
    virtual QString name() const = 0;
    // True for the null back end made because no audio device opened (not
    // the one asked for by CARNEA_AUDIO=null): nothing can be heard.
    virtual bool withoutDevice() const { return false; }

    // Opens path as a sound of the given type on channel alias, which must
    // not be open. False when the file cannot be read as that type; the
    // channel then stays closed.
    virtual bool open(const QString &alias, const QString &path, SoundType type) = 0;
    // Opens a stream that is still being written (speech) on channel alias,
    // which must not be open. It plays once; its length is known when the
    // writer has finished.
    virtual bool openStream(const QString &alias, std::shared_ptr<PcmStream> stream) = 0;
    // Plays the channel's sound from its beginning; does nothing when the
    // channel is not open.
    virtual void play(const QString &alias) = 0;
    // Stops the channel's sound; it stays open.
    virtual void stop(const QString &alias) = 0;
    // Closes the channel; closing a channel that is not open does nothing.
    virtual void close(const QString &alias) = 0;

    virtual bool isOpen(const QString &alias) const = 0;
    // True from play() until the sound has been heard to its end or stopped.
    virtual bool isPlaying(const QString &alias) const = 0;
    // How long to wait, at least, before the channel's sound may have ended:
    // 0 once it has ended (or does not play), otherwise a positive guess that
    // never overshoots the end by more than a few milliseconds.
    virtual qint64 remainingMs(const QString &alias) const = 0;

    // Waits, at most timeoutMs, until a sound played now is heard at once.
    // A sound server may fill its output far ahead with silence when a
    // device has just opened (PulseAudio's null sink up to two seconds), and
    // a sound played then is heard only after that silence. Returns at once
    // where there is no such wait; true when the device is ready.
    virtual bool waitUntilReady(qint64 timeoutMs)
    {
        Q_UNUSED(timeoutMs);
        return true;
    }
};

// The back end of this machine: the null one when CARNEA_AUDIO is "null" or
// no audio device can be opened, otherwise SDL's output to the sound server.
std::unique_ptr<AudioBackend> createAudioBackend();

} // namespace carnea
