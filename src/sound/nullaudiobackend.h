// SPDX-License-Identifier: GPL-3.0-or-later
// The back end for machines without an audio device (CI, tests): it plays
// nothing, but opens and checks every file as the real one does and lets
// each sound last its real length on Clock::instance() time, so synchronous
// play and cutting a slot behave as with a device. Under a ManualClock the
// lengths are exact and cost no wall time.
#pragma once

#include "sound/audiobackend.h"

#include <QHash>

#include <memory>

namespace carnea {

class NullAudioBackend final : public AudioBackend
{
public:
    // withoutDevice: made because no audio device opened.
    explicit NullAudioBackend(bool withoutDevice = false)
        : m_withoutDevice(withoutDevice)
    {
    }

    QString name() const override { return QStringLiteral("null"); }
    bool withoutDevice() const override { return m_withoutDevice; }
    bool open(const QString &alias, const QString &path, SoundType type) override;
    // A stream lasts as long as its samples once the writer has finished;
    // stopping or closing the channel cancels the stream, as a device would.
    bool openStream(const QString &alias, std::shared_ptr<PcmStream> stream) override;
    void play(const QString &alias) override;
    void stop(const QString &alias) override;
    void close(const QString &alias) override;
    bool isOpen(const QString &alias) const override;
    bool isPlaying(const QString &alias) const override;
    qint64 remainingMs(const QString &alias) const override;

    // What is open on alias: the path and type it was opened with, its length
    // and how many times it was started since it was opened.
    struct Channel
    {
        QString path;
        SoundType type = SoundType::Wave;
        qint64 durationMs = 0;
        bool playing = false;
        qint64 startedAtMs = 0;
        int starts = 0;
        std::shared_ptr<PcmStream> stream; // for a stream, its samples
    };
    const Channel *channel(const QString &alias) const;
    // Milliseconds since the channel's sound was last started (0 if it was not).
    qint64 positionMs(const QString &alias) const;

private:
    qint64 durationMs(const Channel &c) const;

    QHash<QString, Channel> m_channels;
    bool m_withoutDevice = false;
};

} // namespace carnea
