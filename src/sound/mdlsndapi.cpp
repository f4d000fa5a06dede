// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/mdlsndapi.h"

#include "core/base/clock.h"
#include "core/base/executablename.h"
#include "sound/audiobackend.h"
#include "sound/soundfilesearch.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QThread>

namespace carnea::mdlSndAPI {
namespace {

std::unique_ptr<AudioBackend> &instance()
{
    static std::unique_ptr<AudioBackend> backend;
    return backend;
}

} // namespace

QString slotAlias(const QString &slot) { return executableBaseName() + slot; }

AudioBackend &backend()
{
    std::unique_ptr<AudioBackend> &b = instance();
    if (!b)
        b = createAudioBackend();
    return *b;
}

AudioBackend *madeBackend() { return instance().get(); }

std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> backend)
{
    std::unique_ptr<AudioBackend> old = std::move(instance());
    instance() = std::move(backend);
    return old;
}

void PlaySnd(const QString &path, const QString &slot, qint16 synchronous, qint16 pause)
{
    if (path.isEmpty() || !anyOrdinaryFileMatches(path))
        return;

    AudioBackend &audio = backend();
    const QString alias = slotAlias(slot);
    audio.close(alias);

    const std::optional<SoundType> type = soundTypeFromName(path);
    if (!type)
        return;
    if (!audio.open(alias, path, *type))
        return;

    if (synchronous != 0) {
        audio.play(alias);
        // Wait out the sound; each wait ends no later than the sound can.
        for (qint64 left; (left = audio.remainingMs(alias)) > 0;)
            Clock::instance().sleepMs(left);
        // A negative pause would be a wait without end; it means none.
        if (pause > 0)
            Clock::instance().sleepMs(pause);
    } else {
        audio.stop(alias);
        audio.play(alias);
        QThread::yieldCurrentThread();
    }
}

void CloseAllSnd()
{
    // The program ended before its audio device opened (during start-up)
    // has no slot open.
    AudioBackend *audio = madeBackend();
    if (!audio)
        return;
    for (const char *slot : {"S1", "S2", "S3", "S4"})
        audio->close(slotAlias(QLatin1String(slot)));
}

} // namespace carnea::mdlSndAPI
