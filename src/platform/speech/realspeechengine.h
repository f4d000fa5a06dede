// SPDX-License-Identifier: GPL-3.0-or-later
// The speech engine of this program: MeCab reads the announcement into kana
// (KanaReader, with the readings of the announcement data first), eSpeak NG's
// Japanese voice speaks the kana on its own thread (EspeakSynth), and the
// samples play through a SpeechOutput (the program's audio back end) while
// they are made. No text leaves the process.
#pragma once

#include "platform/speech/espeaksynth.h"
#include "platform/speech/kanareader.h"
#include "platform/speechengine.h"

#include <QList>

#include <functional>

class QDialog;

namespace carnea {

class RealSpeechEngine final : public SpeechEngine
{
public:
    // Nothing (error set) when MeCab or eSpeak NG cannot start. The voice is
    // read from settingsPath; the adjust dialog writes it back there.
    // Whether create() can be expected to succeed: the dictionary and the
    // voice's data are installed (nothing is loaded).
    static bool canCreate();
    static std::unique_ptr<RealSpeechEngine> create(std::unique_ptr<SpeechOutput> output, const QString &settingsPath,
                                                    QString *error = nullptr);
    ~RealSpeechEngine() override;

    qint32 Speak(const QString &text) override;
    qint32 Silence() override;
    qint32 GetStatus(qint32 &state) override;
    qint32 AdjustDialog(QWidget *owner, const QString &caption) override;
    void setReadings(const QList<Reading> &readings) override;
    void setRouteArea(const QString &area) override;

    // The kana Speak would say for text, once the town readings of the area
    // are ready (Speak does not wait for them).
    [[nodiscard]] QString kana(const QString &text) const;
    [[nodiscard]] const SpeechVoice &voice() const { return m_voice; }
    void setVoice(const SpeechVoice &voice) { m_voice = voice.clamped(); }
    // The area whose place names are read as there (地域 of the adjust
    // dialog, kept in the speech settings): a prefecture, or a prefecture and
    // a municipality, as Japan Post writes them ("北海道", "北海道室蘭市");
    // empty: anywhere. A route's own area comes before it.
    [[nodiscard]] const QString &voiceArea() const { return m_voiceArea; }
    void setVoiceArea(const QString &area);
    [[nodiscard]] EspeakSynth &synth() { return *m_synth; }

    // Runs the adjust dialog; true when it was closed with OK. The program
    // shows it modally; tests answer it.
    using DialogRunner = std::function<bool(QDialog &dialog)>;
    void setDialogRunner(DialogRunner runner) { m_runDialog = std::move(runner); }

    // The sentence the adjust dialog's sample button speaks.
    static QString sampleSentence();

private:
    RealSpeechEngine(std::unique_ptr<SpeechOutput> output, std::unique_ptr<KanaReader> reader,
                     std::unique_ptr<EspeakSynth> synth, const QString &settingsPath);
    void speakWith(const QString &text, const SpeechVoice &voice);
    QString kanaOf(const QString &text, bool wait) const;
    // The area whose town names are read: the route's, else the voice's.
    QString area() const;

    std::unique_ptr<SpeechOutput> m_output;
    std::unique_ptr<KanaReader> m_reader;
    std::unique_ptr<EspeakSynth> m_synth;
    QString m_settingsPath;
    SpeechVoice m_voice;
    QString m_voiceArea;
    QList<Reading> m_readings;
    QString m_routeArea; // the route's own area, before the voice's
    std::shared_ptr<PcmStream> m_current;
    qint32 m_state = 0;
    DialogRunner m_runDialog;
};

} // namespace carnea
