// SPDX-License-Identifier: GPL-3.0-or-later
// Small sound files made on the spot for the sound tests and the audio check.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace carnea::test {

// A sine tone (or, with hz 0, a constant level) as a 16-bit WAV file.
bool writeWav(const QString &path, int ms, int rate = 44100, int channels = 1, double hz = 440, double level = 0.5);
// The same as an MP3 file (libsndfile's LAME encoder).
bool writeMp3(const QString &path, int ms, int rate = 44100, double hz = 440, double level = 0.5);

struct MidiNote
{
    int startTick;
    int lengthTicks;
    int key;
};
// A format 0 Standard MIDI File at 480 ticks per quarter note: a piano
// playing notes at a tempo of usPerQuarter; the track ends with the last
// note-off. A second tempo, if given, takes over at tempoChangeTick.
QByteArray midiFile(const QList<MidiNote> &notes, int usPerQuarter = 500000, int tempoChangeTick = -1,
                    int secondUsPerQuarter = 0);
bool writeMidi(const QString &path, const QList<MidiNote> &notes, int usPerQuarter = 500000);

} // namespace carnea::test
