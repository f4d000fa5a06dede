// SPDX-License-Identifier: GPL-3.0-or-later
// The MIDI file reader on arbitrary bytes: the header check and the reading
// of every track must never read outside the data, a file the reader takes
// passes the header check, and its duration is never negative.
//
// fuzz-libs: carnea_sound
// fuzz-corpus: midi
#include "sound/midifile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    const bool looks = carnea::looksLikeMidiFile(bytes);
    const std::optional<carnea::MidiFileInfo> info = carnea::readMidiFileInfo(bytes);
    if (info && (!looks || info->trackCount < 1 || info->durationUs < 0 || info->format < 0 || info->format > 2))
        std::abort();
    return 0;
}
