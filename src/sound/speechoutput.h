// SPDX-License-Identifier: GPL-3.0-or-later
// Speech through the sound slots' audio back end: one channel of its own,
// beside "S1" to "S4", so chimes and speech share one device and the null
// back end keeps the length of every announcement.
#pragma once

#include "platform/speechengine.h"

#include <QString>

namespace carnea {

// Where no audio device opened (the back end stands in for one), no speech
// starts: the engine then reports that speech could not start.
class BackendSpeechOutput final : public SpeechOutput
{
public:
    bool start(std::shared_ptr<PcmStream> stream) override;
    void stop() override;

    // The channel's alias: the executable's base name followed by "Speech".
    static QString alias();
};

} // namespace carnea
