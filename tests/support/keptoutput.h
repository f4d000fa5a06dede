// SPDX-License-Identifier: GPL-3.0-or-later
// A speech output that keeps the engine's streams as a device would take
// them, for tests that read what the voice wrote.
#pragma once

#include "core/tape/pcmstream.h"
#include "platform/speechengine.h"

#include <memory>
#include <vector>

namespace carnea::test {

class KeptOutput : public SpeechOutput
{
public:
    explicit KeptOutput(std::vector<std::shared_ptr<PcmStream>> &streams)
        : m_streams(streams)
    {
    }
    bool start(std::shared_ptr<PcmStream> stream) override
    {
        m_streams.push_back(std::move(stream));
        return true;
    }
    void stop() override { }

private:
    std::vector<std::shared_ptr<PcmStream>> &m_streams;
};

} // namespace carnea::test
