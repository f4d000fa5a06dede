// SPDX-License-Identifier: GPL-3.0-or-later
// The real back end: the mixer's output through SDL2 audio to the machine's
// sound server (PulseAudio or PipeWire), or ALSA where there is none. SDL2
// comes with the module carnea_sdl.so (sound/sdl/), loaded when the back end
// is made.
#pragma once

#include "sound/mixingaudiobackend.h"

#include <QByteArray>

#include <atomic>
#include <memory>

namespace carnea {

// What the SDL module hands over: SDL2's audio output.
struct AudioDeviceApi
{
    using Fill = void (*)(void *user, unsigned char *stream, int bytes);
    struct Opened
    {
        quint32 device = 0; // 0: none opened
        int frames = 0;     // a request, as opened
        int rate = 0;
    };
    // Opens the default output for float frames of `channels` channels at
    // `rate`, `frames` a request, and starts it; fill runs on the device's
    // thread. Device 0 and error set when no driver or device opens.
    Opened (*open)(const QByteArray &appName, int rate, int channels, int frames, Fill fill, void *user,
                   QString *error);
    void (*close)(quint32 device);
    // The driver in use ("pulseaudio", "alsa", ...).
    QString (*driverName)();
};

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

    const AudioDeviceApi *m_api = nullptr;
    quint32 m_device = 0;
    qint64 m_latencyMs = 0;
    std::atomic<int> m_requests{0};
};

} // namespace carnea
