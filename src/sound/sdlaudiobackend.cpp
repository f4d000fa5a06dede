// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/sdlaudiobackend.h"

#include "platform/programmodule.h"
#include "sound/soundsource.h"

#include <QCoreApplication>
#include <QDebug>
#include <QElapsedTimer>
#include <QThread>

namespace carnea {
namespace {

// The requests that fill the server's buffer as the device opens, plus one.
constexpr int kRequestsWhenReady = 3;

} // namespace

std::unique_ptr<SdlAudioBackend> SdlAudioBackend::create()
{
    QString error;
    const AudioDeviceApi *api = ProgramModule::load<AudioDeviceApi>(QStringLiteral("sdl"), &error);
    if (!api)
        return nullptr; // said by the module loader
    std::unique_ptr<SdlAudioBackend> backend(new SdlAudioBackend);
    backend->m_api = api;
    const AudioDeviceApi::Opened opened =
        api->open(QCoreApplication::applicationName().toUtf8(), kOutputRate, kOutputChannels, 1024,
                  &SdlAudioBackend::callback, backend.get(), &error);
    if (opened.device == 0) {
        qInfo("audio: %s", qPrintable(error));
        // SDL and the 28 libraries it brings (the sound servers' clients,
        // ALSA, X and Wayland extras) would stay for nothing: the sounds
        // play silently from now on.
        backend.reset();
        ProgramModule::unload(QStringLiteral("sdl"));
        return nullptr;
    }
    backend->m_device = opened.device;
    // One buffer being played and one queued in the server, roughly.
    backend->m_latencyMs = 2 * qint64(opened.frames) * 1000 / qMax(1, opened.rate);
    return backend;
}

SdlAudioBackend::~SdlAudioBackend()
{
    if (m_device)
        m_api->close(m_device);
}

QString SdlAudioBackend::driverName() const { return m_api->driverName(); }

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
