// SPDX-License-Identifier: GPL-3.0-or-later
// The real back end: the mixer's output through SDL2 audio to the machine's
// sound server (PulseAudio or PipeWire), or ALSA where there is none.
#pragma once

#include "sound/mixingaudiobackend.h"

#include <atomic>
#include <memory>

namespace carnea {

class SdlAudioBackend final : public MixingAudioBackend
{
public:
    // Nothing when SDL finds no audio device that opens.
    static std::unique_ptr<SdlAudioBackend> create();
    ~SdlAudioBackend() override;

    QString name() const override { return QStringLiteral("sdl"); }
    // The SDL driver in use ("pulseaudio", "alsa", ...).
    QString driverName() const;

    // Ready once the server asks for sound at its own pace: the first
    // request or two fill its buffer as the device opens, and where the
    // server has filled its output ahead with silence, the next request
    // comes only when that silence has been played.
    bool waitUntilReady(qint64 timeoutMs) override;

protected:
    qint64 outputLatencyMs() const override { return m_latencyMs; }

private:
    SdlAudioBackend() = default;
    static void callback(void *self, unsigned char *stream, int bytes);

    unsigned int m_device = 0;
    qint64 m_latencyMs = 0;
    std::atomic<int> m_requests{0};
};

} // namespace carnea
