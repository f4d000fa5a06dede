#include "platform/speechsettings.h"

#include "core/io/regularfile.h"
#include "core/io/writefile.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace carnea {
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
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(';') || line.startsWith('#'))
            continue;
        if (line.startsWith('[')) {
            inVoice = line == "[voice]";
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (!inVoice || eq < 0)
            continue;
        const QByteArray key = line.left(eq).trimmed();
        if (key == "area") {
            voice.area = QString::fromUtf8(line.mid(eq + 1).trimmed());
            continue;
        }
        bool ok = false;
        const int value = line.mid(eq + 1).trimmed().toInt(&ok);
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

QByteArray formatSpeechSettings(const SpeechVoice &voice)
{
    const SpeechVoice v = voice.clamped();
    QString text = QStringLiteral("[voice]\nspeed=%1\npitch=%2\nvolume=%3\n").arg(v.speed).arg(v.pitch).arg(v.volume);
    if (!v.area.isEmpty())
        text += QStringLiteral("area=%1\n").arg(v.area);
    return text.toUtf8();
}

SpeechVoice readSpeechSettings(const QString &path)
{
    const FileReadResult file = readRegularFile(path, kSpeechSettingsCap);
    if (!file.ok())
        return SpeechVoice();
    return parseSpeechSettings(file.data);
}

bool writeSpeechSettings(const QString &path, const SpeechVoice &voice, QString *error)
{
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        if (error)
            *error = QStringLiteral("%1: the folder cannot be made").arg(folder);
        return false;
    }
    const FileWriteResult written = writeFileSafely(path, formatSpeechSettings(voice));
    if (!written.ok() && error)
        *error = QStringLiteral("%1: %2").arg(path, written.text());
    return written.ok();
}

} // namespace carnea
