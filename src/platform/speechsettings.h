// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine's own settings file, apart from the board's: the voice's
// speed, pitch, volume and area, in "carnea/speech.ini" of the user's
// configuration folder (~/.config/carnea/speech.ini).
//
//     [voice]
//     speed=150
//     pitch=50
//     volume=100
//     area=北海道室蘭市
//
// A missing file, a missing key or a value that is not a number gives the
// default; values outside their range are held to it. The file is UTF-8;
// area (the 地域 of the dialog, written only when set) names the prefecture,
// or the prefecture and the municipality, whose town names are read as there.
#pragma once

#include "platform/speechvoice.h"

#include <QString>

namespace carnea {

[[nodiscard]] QString defaultSpeechSettingsPath();

[[nodiscard]] SpeechVoice parseSpeechSettings(const QByteArray &bytes);
// The area of the file; empty when it names none.
[[nodiscard]] QString parseSpeechArea(const QByteArray &bytes);
[[nodiscard]] QByteArray formatSpeechSettings(const SpeechVoice &voice, const QString &area = QString());

[[nodiscard]] SpeechVoice readSpeechSettings(const QString &path);
[[nodiscard]] QString readSpeechArea(const QString &path);
// Writes a new file and puts it in place only when it is complete; false
// (the old file kept, error set to "<path>: <why>") on failure. The first
// form keeps the area the file names.
bool writeSpeechSettings(const QString &path, const SpeechVoice &voice, QString *error = nullptr);
bool writeSpeechSettings(const QString &path, const SpeechVoice &voice, const QString &area, QString *error = nullptr);

} // namespace carnea
