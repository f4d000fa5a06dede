// SPDX-License-Identifier: GPL-3.0-or-later
// The entry of the speech module: the engine and the name reader, made here.
#include "platform/programmodule.h"
#include "platform/speech/kanareader.h"
#include "platform/speech/realspeechengine.h"
#include "platform/speechmodule.h"

namespace carnea {
namespace {

// Hands the program two factories, for the speech engine and for a name reader, through constant
// tables that the exported function points to. KanaNameReader owns a KanaReader and passes it the
// text alone, so its other arguments keep their defaults.
class KanaNameReader final : public NameReader
{
public:
    explicit KanaNameReader(std::unique_ptr<KanaReader> reader)
        : m_reader(std::move(reader))
    {
    }
    QString reading(const QString &text) const override { return m_reader->reading(text); }

private:
    std::unique_ptr<KanaReader> m_reader;
};

std::unique_ptr<SpeechEngine> createEngine(std::unique_ptr<SpeechOutput> output, const QString &settingsPath,
                                           QString *error)
{
    return RealSpeechEngine::create(std::move(output), settingsPath, error);
}

std::unique_ptr<NameReader> createReader(QString *error)
{
    std::unique_ptr<KanaReader> reader = KanaReader::create(error);
    // error was already set by KanaReader::create; a KanaNameReader must never hold null, as
    // reading() does not check.
    if (!reader)
        return nullptr;
    return std::make_unique<KanaNameReader>(std::move(reader));
}

// The entry carries this table as an untyped pointer, so a changed layout shows only through
// kModuleInterface.
const SpeechModuleApi kApi{&createEngine, &createReader};
const ModuleEntry kEntry{kModuleInterface, QT_VERSION, &kApi};

} // namespace
} // namespace carnea

CARNEA_MODULE_ENTRY { return &carnea::kEntry; }
