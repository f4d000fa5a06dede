// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sdlaudiobackend.h"

#include "sound/soundsource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

#include <SDL.h>

namespace carnea {
namespace {

// The requests that fill the server's buffer as the device opens, plus one.
constexpr int kRequestsWhenReady = 3;

} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create()
{
    const QByteArray app = QCoreApplication::applicationName().toUtf8();
    if (!app.isEmpty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, app.constData());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "sound slots");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        qInfo("audio: no SDL audio driver (%s)", SDL_GetError());
        return nullptr;
    }
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend);
    SDL_AudioSpec want{};
    want.freq = kOutputRate;
    want.format = AUDIO_F32SYS;
    want.channels = kOutputChannels;
    want.samples = 1024;
    want.callback = &SdlAudioBackend::callback;
    want.userdata = backend.get();
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    backend->m_device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (backend->m_device == 0) {
        qInfo("audio: no audio device opens (%s)", SDL_GetError());
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    // One buffer being played and one queued in the server, roughly.
    backend->m_latencyMs = 2 * qint64(have.samples) * 1000 / qMax(1, have.freq);
    SDL_PauseAudioDevice(backend->m_device, 0);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend()
{
    if (m_device) {
        SDL_CloseAudioDevice(m_device);
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    }
}

QString SdlAudioBackend::driverName() const
{
    const char *name = SDL_GetCurrentAudioDriver();
    return name ? QString::fromUtf8(name) : QString();
}

bool SdlAudioBackend::waitUntilReady(qint64 timeoutMs)
{
    QElapsedTimer timer;
    timer.start();
    while (m_requests.load(std::memory_order_acquire) < kRequestsWhenReady) {
        if (timer.elapsed() >= timeoutMs)
            return false;
        QThread::msleep(2);
    }
    return true;
}

void SdlAudioBackend::callback(void *self, unsigned char *stream, int bytes)
{
    auto *backend = static_cast<SdlAudioBackend *>(self);
    if (backend->m_requests.load(std::memory_order_relaxed) < kRequestsWhenReady)
        backend->m_requests.fetch_add(1, std::memory_order_release);
    backend->render(reinterpret_cast<float *>(stream), bytes / int(sizeof(float) * kOutputChannels));
}

} // namespace carnea
