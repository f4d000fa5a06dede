// SPDX-License-Identifier: GPL-3.0-or-later
// The reader of speech.ini on arbitrary text: it must never read outside the
// data, every value it gives lies within its range, and what it gives comes
// back unchanged through the writer.
//
// fuzz-libs: carnea_platform
// fuzz-corpus: speechini
#include "platform/speechsettings.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace carnea;
    const QByteArray text(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const SpeechVoice voice = parseSpeechSettings(text);
    if (!(voice.clamped() == voice))
        std::abort();
    if (!(parseSpeechSettings(formatSpeechSettings(voice)) == voice))
        std::abort();
    return 0;
}
