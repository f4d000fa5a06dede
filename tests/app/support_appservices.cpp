// SPDX-License-Identifier: GPL-3.0-or-later
#include "appservices.h"

#include "sound/mdlsndapi.h"

namespace carnea::test {

// Installs the recorder, the audio back end and, for Time::Manual, the clock, and removes them in
// reverse order; audio() uses a raw pointer because mdlSndAPI receives the back end.
AppServices::AppServices(Time time)
{
    if (time == Time::Manual)
        m_clock = std::make_unique<ManualClock>();
    m_messages = std::make_unique<RecordingMessageService>();
    auto audio = std::make_unique<NullAudioBackend>();
    m_audio = audio.get();
    mdlSndAPI::setBackend(std::move(audio));
}

AppServices::~AppServices()
{
    mdlSndAPI::setBackend(nullptr);
    m_messages.reset();
    m_clock.reset();
}

} // namespace carnea::test
