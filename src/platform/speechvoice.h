// SPDX-License-Identifier: GPL-3.0-or-later
// The voice of the announcement tape as its settings keep it.
#pragma once

namespace carnea {

// How the voice speaks; the values eSpeak NG takes.
struct SpeechVoice
{
    static constexpr int kMinSpeed = 80, kMaxSpeed = 450, kDefaultSpeed = 150; // words a minute
    static constexpr int kMinPitch = 0, kMaxPitch = 100, kDefaultPitch = 50;
    static constexpr int kMinVolume = 0, kMaxVolume = 200, kDefaultVolume = 100;

    int speed = kDefaultSpeed;
    int pitch = kDefaultPitch;
    int volume = kDefaultVolume;

    // The same with every value inside its range.
    [[nodiscard]] SpeechVoice clamped() const;
    friend bool operator==(const SpeechVoice &, const SpeechVoice &) = default;
};

} // namespace carnea
