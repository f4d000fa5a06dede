// SPDX-License-Identifier: GPL-3.0-or-later
// The four sound slots of the board. Each slot is a named channel of the
// audio back end, called by the executable's base name followed by "S1" to
// "S4"; a slot holds one sound at a time, and every play opens its file
// anew and starts it from the beginning.
//
// Slot use: "S1" route entry and the digit clicks (never synchronous), "S2"
// data forward/back and the sound before an announcement stepped back, "S3"
// the sound before an announcement stepped forward, "S4" only closed at
// shutdown.
#pragma once

#include <QString>

#include <memory>

namespace carnea {

class AudioBackend;

namespace mdlSndAPI {

// Plays the sound file path on slot ("S1".."S4").
// - An empty path, or one that matches no ordinary file (the path is a
//   search pattern), does nothing: a sound playing on the slot goes on.
// - Otherwise the slot is closed, and opened again with the file when its
//   name ends in WAV, MP3 or MID (see soundTypeFromName). A file of another
//   kind, or one that does not open, leaves the slot closed and silent.
// - synchronous non-zero: returns when the sound has ended, then waits
//   pause milliseconds; both waits are Clock::instance().sleepMs().
//   Zero: starts the sound and returns at once.
// Throws AppError when the path is one the file search cannot handle.
void PlaySnd(const QString &path, const QString &slot, qint16 synchronous, qint16 pause);

// Closes "S1" to "S4", whether they are open or not.
void CloseAllSnd();

// The alias of a slot: executable base name + slot.
QString slotAlias(const QString &slot);

// The back end the slots play through, made by createAudioBackend() on first
// use.
AudioBackend &backend();
// The back end if one was made, else nothing: what only stops or closes
// sounds has nothing to do before the device opened, and does not open it.
AudioBackend *madeBackend();
// Replaces the back end (tests, tools); nullptr makes a new one on next use.
// Returns the old one.
std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> backend);

} // namespace mdlSndAPI
} // namespace carnea
