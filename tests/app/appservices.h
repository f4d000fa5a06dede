// SPDX-License-Identifier: GPL-3.0-or-later
// The global services every application test installs, in one fixture: a
// message recorder, the null audio back end and, when asked, a manual clock.
// They stay installed for the fixture's life; destroy the application under
// test first.
#pragma once

#include "core/base/clock.h"
#include "core/base/messages.h"
#include "platform/speechengine.h"
#include "sound/nullaudiobackend.h"

#include <memory>

namespace carnea::test {

class AppServices
{
public:
    enum class Time { System, Manual };

    explicit AppServices(Time time = Time::System);
    ~AppServices();
    AppServices(const AppServices &) = delete;
    AppServices &operator=(const AppServices &) = delete;

    [[nodiscard]] RecordingMessageService &messages() { return *m_messages; }
    [[nodiscard]] NullAudioBackend &audio() { return *m_audio; }
    // The manual clock; only with Time::Manual.
    [[nodiscard]] ManualClock &clock() { return *m_clock; }

private:
    std::unique_ptr<ManualClock> m_clock;
    std::unique_ptr<RecordingMessageService> m_messages;
    NullAudioBackend *m_audio = nullptr;
};

// A voice that says nothing and is done at once: the tape is usable and
// steps without a sound.
class SilentSpeechEngine : public SpeechEngine
{
public:
    qint32 Speak(const QString &) override { return 0; }
    qint32 Silence() override { return 0; }
    qint32 GetStatus(qint32 &state) override
    {
        state = 0;
        return 0;
    }
    qint32 AdjustDialog(QWidget *, const QString &) override { return 0; }
};

} // namespace carnea::test
