// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speechsettings.h"

#include "core/io/regularfile.h"
#include "core/io/writefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

namespace carnea {

// Keeps the voice's speed, pitch and volume and its area in a small ini file with one [voice]
// section. Reading goes from the file's bytes through two separate parsers, one for the numbers
// and one for the area; writing formats both together. Numbers are clamped on the way in and on
// the way out, so callers get values within the limits whatever the file says. A file that cannot
// be read gives the defaults and an empty area.
SpeechVoice SpeechVoice::clamped() const
{
    SpeechVoice v;
    v.speed = std::clamp(speed, kMinSpeed, kMaxSpeed);
    v.pitch = std::clamp(pitch, kMinPitch, kMaxPitch);
    v.volume = std::clamp(volume, kMinVolume, kMaxVolume);
    return v;
}

namespace {

constexpr qint64 kSpeechSettingsCap = 64 * 1024;

} // namespace

QString defaultSpeechSettingsPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
        + QStringLiteral("/carnea/speech.ini");
}

SpeechVoice parseSpeechSettings(const QByteArray &bytes)
{
    SpeechVoice voice;
    bool inVoice = false;
    for (QByteArray line : bytes.split('\n')) {
        // Trimming also removes the carriage return of a file with Windows line ends, which would
        // otherwise spoil the section comparison below.
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            // The match is exact: [Voice] or [ voice ] counts as another section, and its lines
            // are skipped.
            inVoice = line == "[voice]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inVoice || eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        bool ok = false;
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
        // A value that is not a whole number leaves the field as it was, so speed=fast keeps the
        // default or an earlier valid line. Of several valid lines for one key the last wins.
        if (!ok)
            continue;
        if (key == "speed")
            voice.speed = value;
        else if (key == "pitch")
            voice.pitch = value;
        else if (key == "volume")
            voice.volume = value;
    }
    return voice.clamped();
}

QString parseSpeechArea(const QByteArray &bytes)
{
    bool inVoice = false;
    QString area;
    for (QByteArray line : bytes.split('\n')) {
        line = line.trimmed();
        // What follows the four letters must start with an equals sign, so "area = 北海道" is taken
        // and "areas=北海道" is not. The value begins after the first equals sign.
        if (line.startsWith('['))
            inVoice = line == "[voice]";
        else if (inVoice && line.startsWith("area") && line.mid(4).trimmed().startsWith('='))
            area = QString::fromUtf8(line.mid(line.indexOf('=') + 1).trimmed());
    }
    return area;
}

QByteArray formatSpeechSettings(const SpeechVoice &voice, const QString &area)
{
    const SpeechVoice v = voice.clamped();
    QString text = QStringLiteral("[voice]\nspeed=%1\npitch=%2\nvolume=%3\n").arg(v.speed).arg(v.pitch).arg(v.volume);
    // No line is written for an empty area; parseSpeechArea then finds none and returns an empty
    // string again.
    if (!area.trimmed().isEmpty())
        text += QStringLiteral("area=%1\n").arg(area.trimmed());
    return text.toUtf8();
}

SpeechVoice readSpeechSettings(const QString &path)
{
    const FileReadResult file = readRegularFile(path, kSpeechSettingsCap);
    if (!file.ok())
        return SpeechVoice();
    return parseSpeechSettings(file.data);
}

QString readSpeechArea(const QString &path)
{
    const FileReadResult file = readRegularFile(path, kSpeechSettingsCap);
    return file.ok() ? parseSpeechArea(file.data) : QString();
}

bool writeSpeechSettings(const QString &path, const SpeechVoice &voice, QString *error)
{
    // Reads the stored area back first, so that saving the voice alone does not drop it.
    return writeSpeechSettings(path, voice, readSpeechArea(path), error);
}

bool writeSpeechSettings(const QString &path, const SpeechVoice &voice, const QString &area, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    // mkpath also succeeds when the folder already exists, so this fails only if it is absent and
    // cannot be made.
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be made").arg(folder);
        return false;
    }
    // The content is built from the voice and area alone; comments or other sections in the
    // existing file are not carried over.
    const FileWriteResult written = writeFileSafely(path, formatSpeechSettings(voice, area));
    if (!written.ok() && error)
        *error = QStringLiteral("%1: %2").arg(path, written.text());
    return written.ok();
}

} // namespace carnea
