// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the sounds of the end-to-end audio check into a folder:
// a WAV chime, an MP3 melody and a MIDI tune, under Japanese names.
#include "support_sounds.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (app.arguments().size() != 2) {
        std::fputs("usage: make_test_sounds FOLDER\n", stderr);
        return 64;
    }
    const QDir dir(app.arguments().at(1));
    using namespace carnea::test;
    const bool ok = writeWav(dir.filePath(QStringLiteral("発車チャイム.wav")), 800, 22050, 1, 660, 0.5)
        && writeMp3(dir.filePath(QStringLiteral("案内メロディ.mp3")), 1000, 44100, 440, 0.5)
        // Four eighth notes at 120 bpm, one second.
        && writeMidi(dir.filePath(QStringLiteral("降車ベル.mid")),
                     {{0, 240, 72}, {240, 240, 76}, {480, 240, 79}, {720, 240, 84}});
    return ok ? 0 : 1;
}
