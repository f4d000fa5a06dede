// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a Standard MIDI File far enough to know whether it is one and how
// long it plays. The synthesiser reads the notes itself.
#pragma once

#include <QByteArray>

#include <optional>

namespace carnea {

struct MidiFileInfo
{
    int format = 0;
    int trackCount = 0;
    // Time from the start to the end of the longest track, following every
    // tempo change of any track.
    qint64 durationUs = 0;
};

// Nothing when data is not a well-formed Standard MIDI File (no "MThd"
// header, a chunk or an event running past the end of its data, no track).
// Chunks of unknown kinds are skipped, as the format allows.
std::optional<MidiFileInfo> readMidiFileInfo(const QByteArray &data);

// Whether data starts with a Standard MIDI File's header chunk ("MThd" of at
// least six bytes, format 0 to 2, at least one track): a check of a few
// bytes, where readMidiFileInfo() reads every event.
bool looksLikeMidiFile(const QByteArray &data);

} // namespace carnea
