// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/tape/peaklimiter.h"

#include <algorithm>
#include <cmath>

namespace carnea {

namespace {
// Scales interleaved frames by a gain that drops at once, holds, then climbs back exponentially.
// All channels of a frame share one gain, so their balance stays. Gain and hold carry over between
// process() calls, so a sound may come in pieces.
constexpr double kHoldSeconds = 0.005;
constexpr double kReleaseSeconds = 0.08; // time constant of the way back
} // namespace

PeakLimiter::PeakLimiter(int sampleRate, int channels, float ceiling)
    : m_channels(std::max(1, channels))
    , m_ceiling(ceiling)
    , m_holdFrames(int(std::lround(kHoldSeconds * std::max(1, sampleRate))))
    , m_release(float(1.0 - std::exp(-1.0 / (kReleaseSeconds * std::max(1, sampleRate)))))
{
}

void PeakLimiter::reset()
{
    m_gain = 1.0f;
    m_hold = 0;
}

void PeakLimiter::process(float *frames, int count, float gain)
{
    for (int f = 0; f < count; ++f) {
        float *frame = frames + size_t(f) * size_t(m_channels);
        float peak = 0.0f;
        for (int c = 0; c < m_channels; ++c) {
            frame[c] *= gain;
            peak = std::max(peak, std::abs(frame[c]));
        }
        // What this frame allows at most.
        const float allowed = peak > m_ceiling ? m_ceiling / peak : 1.0f;
        // With a ceiling of 0.97, a peak of 1.94 allows 0.5; a gain already lower stays.
        if (allowed < m_gain) {
            m_gain = allowed;
            m_hold = m_holdFrames;
        } else if (m_hold > 0) {
            --m_hold;
        } else {
            // The min stops the climb at what this frame allows.
            m_gain = std::min(allowed, m_gain + (1.0f - m_gain) * m_release);
            if (m_gain > 0.9999f && allowed >= 1.0f)
                m_gain = 1.0f; // back: the sound passes untouched again
        }
        if (m_gain < 1.0f) {
            // The clamp catches rounding in the product that could land just above the ceiling.
            for (int c = 0; c < m_channels; ++c)
                frame[c] = std::clamp(frame[c] * m_gain, -m_ceiling, m_ceiling);
        }
    }
}

} // namespace carnea
