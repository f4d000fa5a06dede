// SPDX-License-Identifier: GPL-3.0-or-later
#include "sound/mdlk_tape.h"

#include "core/tape/readingsfile.h"
#include "core/io/regularfile.h"
#include "core/settings/settingsrecord.h"
#include "platform/companion.h"
#include "platform/speechmodule.h"
#include "platform/speechsettings.h"
#include "sound/mdlsndapi.h"
#include "sound/speechoutput.h"

#include <QDebug>
#include <QDir>

#include <cstdio>

namespace carnea {
namespace {

const QString kSlotForward = QStringLiteral("S3");
const QString kSlotBack = QStringLiteral("S2");

// Reports failure by a null pointer and a log line; InitTape and madeEngine turn that null into
// the unusable state.
std::unique_ptr<SpeechEngine> createRealEngine()
{
    QString error;
    std::unique_ptr<SpeechEngine> engine =
        createSpeechEngine(std::make_unique<BackendSpeechOutput>(), defaultSpeechSettingsPath(), &error);
    if (!engine)
        qInfo("speech: %s", qPrintable(error));
    return engine;
}

} // namespace

// Makes no engine yet: InitTape has to run first, then LoadTape, then the steps. The factory, the
// engine check and the system query are held as callables, and an empty one is tolerated wherever
// it is used.
mdlK_Tape::mdlK_Tape(const SettingsRecord &settings, QObject *parent)
    : QObject(parent)
    , m_settings(settings)
    , m_factory(createRealEngine)
    , m_canMake(&speechEngineInstalled)
    , m_osInfo([] { return GetOsInfo(); })
{
}

mdlK_Tape::~mdlK_Tape() = default;

bool mdlK_Tape::isVista() const { return m_osInfo && m_osInfo() == QStringLiteral("Windows Vista"); }

// The value is stored before the signal, which goes out even when nothing changed; the two setters
// below work the same way.
void mdlK_Tape::setCaption(const QString &caption)
{
    m_caption = caption;
    Q_EMIT frameCaptionChanged(caption);
}

void mdlK_Tape::setFrameEnabled(bool enabled)
{
    m_frameEnabled = enabled;
    Q_EMIT frameEnabledChanged(enabled);
}

void mdlK_Tape::setButtonsEnabled(bool enabled)
{
    m_buttonsEnabled = enabled;
    Q_EMIT buttonsEnabledChanged(enabled);
}

// Leaves the buttons as they are: in InitTape they still wait for a file, while madeEngine, which
// can fail after they were enabled, switches them off itself.
void mdlK_Tape::becomeUnusable()
{
    m_usable = 0;
    setCaption(captionUnusable());
    setFrameEnabled(false);
}

void mdlK_Tape::InitTape()
{
    if (isVista()) {
        becomeUnusable();
        return;
    }
    // With a check at hand the engine is only marked as due and madeEngine builds it later;
    // without one it is built here, and an exception counts as no engine.
    if (m_canMake) {
        // The engine loads its dictionary, its voice and the town readings:
        // made at its first use, not at start-up.
        m_engineDue = m_factory && m_canMake();
    } else {
        try {
            m_engine = m_factory ? m_factory() : nullptr;
        } catch (const std::exception &) {
            m_engine.reset();
        }
    }
    if (!m_engine && !m_engineDue) {
        becomeUnusable();
        return;
    }
    // The buttons wait for a file.
    setFrameEnabled(true);
    setCaption(captionUsable());
    // The value -1 means usable and 0 unusable; LoadTape enables the controls only at -1.
    m_usable = -1;
}

void mdlK_Tape::LoadTape(const QString &folder, const QString &route)
{
    if (isVista())
        return;

    // The readings of names, beside the announcement data.
    const ReadingsFile readings = readReadingsFile(folder + QString::fromUtf16(kReadingsFileName));
    for (const ReadingsProblem &p : readings.problems)
        qInfo("readings.csv:%d: %s", p.line, qPrintable(p.text));
    // A finished engine gets the readings at once, one that is due finds them in the pending
    // members when madeEngine builds it. With neither they are dropped, which is why InitTape must
    // come before this.
    if (m_engine) {
        m_engine->setReadings(readings.entries);
        m_engine->setRouteArea(readAreaFile(folder + QString::fromUtf16(kAreaFileName)));
    } else if (m_engineDue) {
        m_pendingReadings = readings.entries;
        m_pendingArea = readAreaFile(folder + QString::fromUtf16(kAreaFileName));
    }

    const QString path = tapeFilePath(folder, route);
    const FileReadResult file = readRegularFile(path, kTapeFileCap);
    QString why;
    if (!file.ok()) {
        why = fileReadErrorText(file.error, file.sysErrno);
    } else {
        qint32 line = 0;
        const TapeLoadError error = loadTapeData(file.data, m_table, &line);
        why = tapeLoadErrorText(error, line);
    }
    // An empty reason means success, so tapeLoadErrorText has to return an empty text for a load
    // that went well.
    m_loadFailure = why.isEmpty() ? QString() : QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), why);
    if (!m_loadFailure.isEmpty()) {
        // No word on screen; standard error says what failed of a file that
        // is there (a route without announcements is no failure to tell).
        if (file.error != FileReadError::NotFound)
            std::fprintf(stderr, "carnea: announcement data %s\n", m_loadFailure.toLocal8Bit().constData());
        // m_usable is left alone, so a later load that succeeds enables the frame again.
        setFrameEnabled(false);
        return;
    }
    if (m_usable == -1) {
        setFrameEnabled(true);
        setButtonsEnabled(true);
    }
    // Position 0 lies before the first entry, so that the first TapeNext lands on entry 1.
    m_table.TapePos = 0;
}

void mdlK_Tape::ReleaseTape()
{
    m_engine.reset();
    // Cleared as well, or the next madeEngine would build a new engine after the release.
    m_engineDue = false;
}

SpeechEngine *mdlK_Tape::engine() { return madeEngine(); }

// Returns the engine, building it on the first call if it is due; null when there is none. Code
// that needs a working engine goes through here rather than through m_engine.
SpeechEngine *mdlK_Tape::madeEngine()
{
    if (m_engine || !m_engineDue)
        return m_engine.get();
    // Cleared before the attempt, so a factory that fails or throws is not tried again at every
    // step.
    m_engineDue = false;
    try {
        m_engine = m_factory ? m_factory() : nullptr;
    } catch (const std::exception &) {
        m_engine.reset();
    }
    if (!m_engine) {
        // Found at start-up but not made now: the tape is unusable from here.
        becomeUnusable();
        setButtonsEnabled(false);
        return nullptr;
    }
    // Handed over before the caller gets the engine, so even the first announcement is spoken with
    // the readings and the area that LoadTape kept.
    m_engine->setReadings(m_pendingReadings);
    m_engine->setRouteArea(m_pendingArea);
    m_pendingReadings.clear();
    m_pendingArea.clear();
    return m_engine.get();
}

// Flags other than 1 to 3 give an empty name, which playBefore skips; a missing entry has flag 0
// and so is silent too.
QString mdlK_Tape::flagSound(qint16 flag) const
{
    const SoundInfo &s = m_settings.soundInfo;
    switch (flag) {
    case 1:
        return s.SndAnnFile1;
    case 2:
        return s.SndAnnFile2;
    case 3:
        return s.SndAnnFile3;
    default:
        return QString();
    }
}

void mdlK_Tape::playBefore(const QString &sound, const QString &slot)
{
    if (sound.isEmpty())
        return;
    const qint16 synchronous = isChosen(m_settings.soundInfo.SndAnnSync) ? -1 : 0;
    mdlSndAPI::PlaySnd(sound, slot, synchronous, 0);
}

void mdlK_Tape::TapeNext()
{
    ++m_table.TapePos;
    // At the last entry the step is undone without sound or speech: with 5 entries, position 5
    // becomes 6 and goes back to 5. An empty table stays at 0 the same way.
    if (m_table.TapePos > m_table.TapeCount) {
        m_table.TapePos = m_table.TapeCount;
        return;
    }
    try {
        const QString sound = isChosen(m_settings.soundInfo.SndAnnFixed) ? m_settings.soundInfo.SndAnnFile
                                                                         : flagSound(TapeSndFlag(m_table.TapePos));
        playBefore(sound, kSlotForward);
        // SpeakTape takes its index by reference; the copy keeps the table's pointer out of its
        // reach.
        qint32 index = m_table.TapePos;
        SpeakTape(index);
    } catch (const std::exception &) {
        // A failing sound or engine ends the step; the pointer stays.
    }
}

void mdlK_Tape::TapeBack()
{
    --m_table.TapePos;
    // The lower stop is entry 1, not 0: a step back from 1 reaches 0, is set to 1 again and plays
    // nothing.
    if (m_table.TapePos < 1) {
        m_table.TapePos = 1;
        return;
    }
    try {
        // Backwards only the entry's flag chooses; the fixed sound is for
        // stepping forward.
        playBefore(flagSound(TapeSndFlag(m_table.TapePos)), kSlotBack);
        qint32 index = m_table.TapePos;
        SpeakTape(index);
    } catch (const std::exception &) {
    }
}

// Each engine call must return 0 or the announcement ends there quietly. The first Silence cuts
// off what is still being spoken, so a quick second step does not wait for the earlier text.
void mdlK_Tape::SpeakTape(qint32 &index)
{
    if (!madeEngine())
        return;
    if (m_engine->Silence() != 0)
        return;
    if (m_engine->Speak(TapeText(index)) != 0)
        return;
    qint32 state = 0;
    if (m_engine->GetStatus(state) != 0)
        return;
    if (state == -1)
        m_engine->Silence();
}

void mdlK_Tape::StopTape()
{
    // Uses m_engine directly, since stopping is no reason to build an engine that has not spoken
    // yet.
    if (m_engine)
        m_engine->Silence();
}

void mdlK_Tape::AdjustTape()
{
    // The dialog belongs to the engine, so this can be the call that first builds it.
    if (madeEngine())
        m_engine->AdjustDialog(m_owner, adjustCaption());
}

// This and the two lookups below answer 0 or an empty text for an index without an entry, so
// callers need no range check of their own.
qint16 mdlK_Tape::TapeDataStep(qint32 index) const
{
    const TapeEntry *e = m_table.entry(index);
    return e ? e->TapeDataStep : 0;
}

qint16 mdlK_Tape::TapeSndFlag(qint32 index) const
{
    const TapeEntry *e = m_table.entry(index);
    return e ? e->TapeSndFlag : 0;
}

QString mdlK_Tape::TapeText(qint32 index) const
{
    const TapeEntry *e = m_table.entry(index);
    return e ? e->TapeText : QString();
}

void mdlK_Tape::cmdTapeNext_Click()
{
    TapeNext();
    // Read after the step, so the entry just reached decides. TapeNext swallows std::exception, so
    // a failed sound or announcement does not hold the signal back. The argument gives the
    // direction: 1 here, 0 in cmdTapeBack_Click.
    if (TapeDataStep(TapePos()) == 1)
        Q_EMIT dataStepRequested(1);
}

void mdlK_Tape::cmdTapeBack_Click()
{
    TapeBack();
    if (TapeDataStep(TapePos()) == 1)
        Q_EMIT dataStepRequested(0);
}

void mdlK_Tape::cmdTapeStop_Click() { StopTape(); }

void mdlK_Tape::cmdTapeSet_Click() { AdjustTape(); }

} // namespace carnea
