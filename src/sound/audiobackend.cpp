// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/audiobackend.h"

#include "sound/nullaudiobackend.h"
#include "sound/sdlaudiobackend.h"

namespace carnea {

AudioBackend::~AudioBackend() = default;

std::optional<SoundType> soundTypeFromName(const QString &path)
{
    // The cut to three characters comes before the stripping, so "a.wav " with a space at its end
    // gives "AV" and no type.
    QString tail = path.right(3).toUpper();
    // Spaces only, at both ends, as the board's sound fields were always read.
    qsizetype from = 0, to = tail.size();
    while (from < to && tail[from] == QLatin1Char(' '))
        ++from;
    while (to > from && tail[to - 1] == QLatin1Char(' '))
        --to;
    tail = tail.mid(from, to - from);
    if (tail == QLatin1String("WAV"))
        return SoundType::Wave;
    if (tail == QLatin1String("MP3"))
        return SoundType::Mpeg;
    if (tail == QLatin1String("MID"))
        return SoundType::Sequencer;
    return std::nullopt;
}

// The variable is tested before SDL is tried, and its value must be exactly "null" in lower case.
// The result is never a null pointer; the argument true marks the fallback for which
// withoutDevice() answers true.
std::unique_ptr<AudioBackend> createAudioBackend()
{
    if (qEnvironmentVariable("CARNEA_AUDIO") == QLatin1String("null"))
        return std::make_unique<NullAudioBackend>();
    if (std::unique_ptr<SdlAudioBackend> sdl = SdlAudioBackend::create())
        return sdl;
    return std::make_unique<NullAudioBackend>(true);
}

} // namespace carnea
