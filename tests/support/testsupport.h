// Helpers shared by the tests.
#pragma once

#include <QByteArray>
#include <QString>

namespace carnea::test {

// Writes data to path (creating folders); returns false on failure.
bool writeFile(const QString &path, const QByteArray &data);

// Reads a whole file (empty on failure).
QByteArray readFile(const QString &path);

// A mono 16-bit 8 kHz PCM WAV file of a square tone lasting ms milliseconds.
QByteArray toneWav(int ms);

} // namespace carnea::test
