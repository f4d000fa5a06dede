// SPDX-License-Identifier: GPL-3.0-or-later
// The announcement tape: the announcement table of the route, its pointer
// and the speech engine, behind the four tape buttons of the control panel
// ("戻し", "送り", "■", "調整").
//
// The tape frame's state (caption, enabled, the buttons enabled) is kept here
// and announced by signals, as is a data step the buttons ask for; the
// control panel and the fare operation connect them. States:
//
//   unusable        "音合使用不可", frame and buttons disabled (start; no engine)
//   ready, no data  "音合使用可", frame enabled, buttons disabled (InitTape)
//   loaded          frame and buttons enabled (LoadTape with an engine)
//   load failed     frame disabled, buttons as they were
//
// The display clearing of the fare operation disables the frame and, when
// the display comes back, enables it exactly when TapeUsable is true.
#pragma once

#include "core/tape/readingsfile.h"
#include "core/tape/tapefile.h"

#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QWidget;

namespace carnea {

struct SettingsRecord;
class SpeechEngine;

class mdlK_Tape : public QObject
{
    Q_OBJECT

public:
    using EngineFactory = std::function<std::unique_ptr<SpeechEngine>()>;
    using OsInfo = std::function<QString()>;

    // settings are read at each step for the sounds before announcements.
    explicit mdlK_Tape(const SettingsRecord &settings, QObject *parent = nullptr);
    ~mdlK_Tape() override;

    // Tests and tools: where the engine and the system name come from. The
    // defaults are the real engine over the sound slots' back end (with the
    // voice settings in the user's configuration folder) and GetOsInfo().
    // The real engine is made at its first use (the first announcement,
    // "調整" or engine()); InitTape only checks that it can be made. An
    // engine of a factory given here is made by InitTape.
    void setEngineFactory(EngineFactory factory)
    {
        m_factory = std::move(factory);
        m_canMake = nullptr;
    }
    // With a check, InitTape only asks it whether the engine can be made and
    // the factory runs at the engine's first use, as for the real engine.
    void setEngineCheck(std::function<bool()> canMake) { m_canMake = std::move(canMake); }
    void setOsInfo(OsInfo osInfo) { m_osInfo = std::move(osInfo); }
    // The window that owns the adjust dialog (the control panel).
    void setOwnerWindow(QWidget *owner) { m_owner = owner; }

    // Makes the speech engine, or checks that it can be made; "音合使用可"
    // on success, otherwise the tape stays unusable. On the system "Windows
    // Vista" the engine is not made.
    void InitTape();
    // Loads folder + route + "tp.csv" (folder already ends in a separator
    // unless empty) and the readings file beside it; a failure disables the
    // frame without a message box (standard error names the file and line).
    void LoadTape(const QString &folder, const QString &route);
    // Drops the engine.
    void ReleaseTape();
    // One entry back / forward: the sound before it, then its speech.
    void TapeBack();
    void TapeNext();
    // Silences, then says entry index.
    void SpeakTape(qint32 &index);
    void StopTape();
    void AdjustTape();

    [[nodiscard]] qint32 TapeCount() const { return m_table.TapeCount; }
    [[nodiscard]] qint32 TapePos() const { return m_table.TapePos; }
    // 0 for an index outside 1 .. TapeCount.
    [[nodiscard]] qint16 TapeDataStep(qint32 index) const;
    [[nodiscard]] qint16 TapeSndFlag(qint32 index) const;
    [[nodiscard]] QString TapeText(qint32 index) const;
    // -1 when the engine exists, 0 otherwise.
    [[nodiscard]] qint16 TapeUsable() const { return m_usable; }
    // Why the last LoadTape failed, "<path>: <why>" (also said on standard
    // error); empty after a load that succeeded or before any.
    [[nodiscard]] QString loadFailure() const { return m_loadFailure; }
    [[nodiscard]] const TapeTable &table() const { return m_table; }
    // The engine, made now if it was not yet; null when there is none.
    [[nodiscard]] SpeechEngine *engine();

    // The button handlers: the step, then a data step in the same direction
    // when the entry now at the pointer asks for one (also when the step was
    // refused at an end of the table).
    void cmdTapeBack_Click();
    void cmdTapeNext_Click();
    void cmdTapeStop_Click();
    void cmdTapeSet_Click();

    // The frame's state as the signals last gave it.
    [[nodiscard]] QString frameCaption() const { return m_caption; }
    [[nodiscard]] bool frameEnabled() const { return m_frameEnabled; }
    [[nodiscard]] bool buttonsEnabled() const { return m_buttonsEnabled; }

    static QString captionUsable() { return QStringLiteral("音合使用可"); }
    static QString captionUnusable() { return QStringLiteral("音合使用不可"); }
    static QString adjustCaption() { return QStringLiteral("音声の調節"); }

Q_SIGNALS:
    void frameCaptionChanged(const QString &caption);
    void frameEnabledChanged(bool enabled);
    void buttonsEnabledChanged(bool enabled);
    // Data back (0) or forward (1), as the buttons "データ戻し" and "データ送り".
    void dataStepRequested(int index);

private:
    bool isVista() const;
    void setCaption(const QString &caption);
    void setFrameEnabled(bool enabled);
    void setButtonsEnabled(bool enabled);
    void becomeUnusable();
    // The engine of a usable tape, made at its first use; null when there is
    // none (then the tape has become unusable).
    SpeechEngine *madeEngine();
    void playBefore(const QString &sound, const QString &slot);
    QString flagSound(qint16 flag) const;

    const SettingsRecord &m_settings;
    EngineFactory m_factory;
    // For the real engine: whether it can be made, without making it.
    std::function<bool()> m_canMake;
    bool m_engineDue = false; // usable, the engine not made yet
    QList<Reading> m_pendingReadings;
    QString m_pendingArea;
    OsInfo m_osInfo;
    QWidget *m_owner = nullptr;
    std::unique_ptr<SpeechEngine> m_engine;
    TapeTable m_table;
    qint16 m_usable = 0;
    QString m_caption = captionUnusable();
    bool m_frameEnabled = false;
    bool m_buttonsEnabled = false;
    QString m_loadFailure;
};

} // namespace carnea
