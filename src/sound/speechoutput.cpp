// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/speechoutput.h"

#include "sound/audiobackend.h"
#include "sound/mdlsndapi.h"

namespace carnea {

// Runs speech through the back end shared with the sound slots, on one fixed alias, so a new
// announcement replaces the one before.
QString BackendSpeechOutput::alias() { return mdlSndAPI::slotAlias(QStringLiteral("Speech")); }

bool BackendSpeechOutput::start(std::shared_ptr<PcmStream> stream)
{
    AudioBackend &audio = mdlSndAPI::backend();
    const QString channel = alias();
    // Comes before the device check, so the previous announcement ends even when the new one
    // cannot start.
    audio.close(channel);
    if (audio.withoutDevice())
        return false;
    if (!audio.openStream(channel, std::move(stream)))
        return false;
    audio.play(channel);
    return true;
}

void BackendSpeechOutput::stop()
{
    if (AudioBackend *audio = mdlSndAPI::madeBackend())
        audio->stop(alias());
}

} // namespace carnea
