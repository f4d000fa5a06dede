// SPDX-License-Identifier: GPL-3.0-or-later
// The SDL module (carnea_sdl.so): SDL2's audio output for the real back end
// (sound/sdlaudiobackend.h).
#include "platform/programmodule.h"
#include "sound/sdlaudiobackend.h"

#include <SDL.h>

namespace carnea {
namespace {

AudioDeviceApi::Opened openDevice(const QByteArray &appName, int rate, int channels, int frames,
                                  AudioDeviceApi::Fill fill, void *user, QString *error)
{
    if (!appName.isEmpty())
        SDL_SetHint(SDL_HINT_AUDIO_DEVICE_APP_NAME, appName.constData());
    SDL_SetHint(SDL_HINT_AUDIO_DEVICE_STREAM_NAME, "sound slots");
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        if (error)
            *error = QStringLiteral("no SDL audio driver (%1)").arg(QString::fromUtf8(SDL_GetError()));
        // Nothing of SDL is left in use (its session bus connection goes
        // too), so that the module can be let go.
        SDL_Quit();
        return {};
    }
    SDL_AudioSpec want{};
    want.freq = rate;
    want.format = AUDIO_F32SYS;
    want.channels = Uint8(channels);
    want.samples = Uint16(frames);
    want.callback = fill;
    want.userdata = user;
    SDL_AudioSpec have{};
    // No changes allowed: SDL converts to whatever the device wants.
    const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
    if (device == 0) {
        if (error)
            *error = QStringLiteral("no audio device opens (%1)").arg(QString::fromUtf8(SDL_GetError()));
        SDL_Quit();
        return {};
    }
    SDL_PauseAudioDevice(device, 0);
    return {device, int(have.samples), have.freq};
}

void closeDevice(quint32 device)
{
    SDL_CloseAudioDevice(device);
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

QString driverName()
{
    const char *name = SDL_GetCurrentAudioDriver();
    return name ? QString::fromUtf8(name) : QString();
}

const AudioDeviceApi kApi{&openDevice, &closeDevice, &driverName};
const ModuleEntry kEntry{kModuleInterface, QT_VERSION, &kApi};

} // namespace
} // namespace carnea

CARNEA_MODULE_ENTRY { return &carnea::kEntry; }
