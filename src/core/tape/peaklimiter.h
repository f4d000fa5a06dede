// SPDX-License-Identifier: GPL-3.0-or-later
// A peak limiter for the sound the program makes: no sample it lets through
// is louder than its ceiling, so sounds that add up (a chime under an
// announcement at the loudest voice) are turned down for the moment instead
// of being cut flat at full scale. Below the ceiling it changes nothing.
//
// The gain drops at once to what the loudest sample of a frame needs, holds
// for a few milliseconds (so it does not follow each wave of a tone) and then
// comes back to 1 smoothly.
#pragma once

namespace carnea {

class PeakLimiter
{
public:
    // Just under full scale: the sound never reaches the clamp of the output.
    static constexpr float kCeiling = 0.97f;

    PeakLimiter(int sampleRate, int channels, float ceiling = kCeiling);

    // Multiplies count interleaved frames in place by gain, then limits them.
    void process(float *frames, int count, float gain = 1.0f);

    // The gain applied to the last frame (1 when not limiting).
    [[nodiscard]] float currentGain() const { return m_gain; }
    [[nodiscard]] float ceiling() const { return m_ceiling; }

    // Forgets what came before: the next sound starts at gain 1.
    void reset();

private:
    int m_channels;
    float m_ceiling;
    int m_holdFrames;
    float m_release; // share of the way back to 1 each frame
    float m_gain = 1.0f;
    int m_hold = 0;
};

} // namespace carnea
