// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/speech/realspeechengine.h"

#include "core/tape/kanarules.h"
#include "core/tape/pcmstream.h"
#include "platform/speech/speechadjustdialog.h"
#include "platform/speechsettings.h"

#include <algorithm>
#include <cstdio>

namespace carnea {

// Turns announcement text into kana, hands the sound to the output as a stream and lets the
// synthesiser fill that stream. Speak and the adjust dialog's sample button both go through
// speakWith, which first ends the speech in hand, so at most one stream is current. m_current is
// the link between speaking and silencing: it is set once the output has taken a stream and
// cleared by Silence. The area used for town names is worked out anew for each text from the
// route's and the voice's areas.
bool RealSpeechEngine::canCreate() { return !KanaReader::dictionaryDir().isEmpty() && EspeakSynth::dataPresent(); }

std::unique_ptr<RealSpeechEngine> RealSpeechEngine::create(std::unique_ptr<SpeechOutput> output,
                                                           const QString &settingsPath, QString *error)
{
    if (!output) {
        if (error)
            *error = QStringLiteral("no speech output");
        return nullptr;
    }
    std::unique_ptr<KanaReader> reader = KanaReader::create(error);
    if (!reader)
        return nullptr;
    std::unique_ptr<EspeakSynth> synth = EspeakSynth::create(error);
    if (!synth)
        return nullptr;
    // The constructor is private, so std::make_unique could not reach it.
    auto engine = std::unique_ptr<RealSpeechEngine>(
        new RealSpeechEngine(std::move(output), std::move(reader), std::move(synth), settingsPath));
    // The town readings take a moment at their first use: start on them now,
    // on another thread; an announcement spoken before they are ready is
    // read without them rather than kept waiting.
    engine->m_reader->prepareArea(engine->area());
    return engine;
}

// An empty settings path means default values and no area here, and later that AdjustDialog keeps
// its result in memory without writing it.
RealSpeechEngine::RealSpeechEngine(std::unique_ptr<SpeechOutput> output, std::unique_ptr<KanaReader> reader,
                                   std::unique_ptr<EspeakSynth> synth, const QString &settingsPath)
    : m_output(std::move(output))
    , m_reader(std::move(reader))
    , m_synth(std::move(synth))
    , m_settingsPath(settingsPath)
    , m_voice(settingsPath.isEmpty() ? SpeechVoice() : readSpeechSettings(settingsPath))
    , m_voiceArea(settingsPath.isEmpty() ? QString() : readSpeechArea(settingsPath))
    , m_runDialog([](QDialog &dialog) { return dialog.exec() == QDialog::Accepted; })
{
}

RealSpeechEngine::~RealSpeechEngine()
{
    // Released without silencing first, the speech would go on playing a
    // stream nobody writes to: end it.
    if (m_current)
        m_current->cancel();
}

namespace {

// Words of bus announcements the dictionary reads otherwise; the readings
// file can still say differently.
QList<Reading> builtInReadings()
{
    QList<Reading> out;
    for (const auto &[written, kana] : announcementPhrases())
        out.append({written, kana});
    return out;
}

} // namespace

QString RealSpeechEngine::kana(const QString &text) const { return kanaOf(text, true); }

QString RealSpeechEngine::kanaOf(const QString &text, bool wait) const
{
    // A reading from m_readings replaces the entry with the same written form instead of standing
    // beside it, so each such form reaches the reader once. If m_readings itself holds a form
    // twice, the later one stays, because the loop erases the earlier one before appending.
    QList<Reading> all = builtInReadings();
    for (const Reading &r : m_readings) {
        all.erase(std::remove_if(all.begin(), all.end(), [&r](const Reading &b) { return b.written == r.written; }),
                  all.end());
        all.append(r);
    }
    return m_reader->reading(text, all, area(), wait);
}

QString RealSpeechEngine::area() const { return m_routeArea.isEmpty() ? m_voiceArea : m_routeArea; }

void RealSpeechEngine::speakWith(const QString &text, const SpeechVoice &voice)
{
    // The old stream is cancelled before the state is reset and the new text is read. Resetting
    // the state this early also means a text that yields no kana reports 0, even after a Speak
    // that failed.
    Silence();
    m_state = 0;
    const QString said = kanaOf(text, false);
    if (said.isEmpty())
        return; // nothing to say is said at once
    auto stream = std::make_shared<PcmStream>(m_synth->sampleRate());
    // The output must accept the stream before any synthesis is asked for. On refusal m_current
    // stays empty, so a later Silence has nothing to cancel.
    if (!m_output->start(stream)) {
        m_state = -1;
        return;
    }
    // Copied before the move below, which leaves the local pointer empty; Silence needs this copy
    // to cancel the stream.
    m_current = stream;
    m_synth->speak(said, voice, std::move(stream));
}

qint32 RealSpeechEngine::Speak(const QString &text)
{
    // The return value is 0 even when the output refused the stream; that failure shows in
    // GetStatus as -1.
    speakWith(text, m_voice);
    return 0;
}

qint32 RealSpeechEngine::Silence()
{
    // m_current is not cleared when an announcement runs to its end, so this branch also runs for
    // speech that has already finished. A second call in a row does nothing.
    if (m_current) {
        m_current->cancel();
        m_current.reset();
        m_output->stop();
    }
    return 0;
}

qint32 RealSpeechEngine::GetStatus(qint32 &state)
{
    state = m_state;
    return 0;
}

qint32 RealSpeechEngine::AdjustDialog(QWidget *owner, const QString &caption)
{
    // The sample is spoken with the voice on the sliders while m_voice stays untouched, so Cancel
    // has nothing to restore. The sample's kana still follows the area in force before the dialog
    // opened.
    SpeechAdjustDialog dialog(owner, caption, m_voice, m_voiceArea,
                              [this](const SpeechVoice &voice) { speakWith(sampleSentence(), voice); });
    const bool accepted = m_runDialog(dialog);
    // Ends a sample still playing, whether the dialog was accepted or not.
    Silence();
    if (!accepted)
        return 0;
    m_voice = dialog.voice().clamped();
    // Runs before the write so that the trimmed m_voiceArea is what gets saved.
    setVoiceArea(dialog.area());
    if (QString why; !m_settingsPath.isEmpty() && !writeSpeechSettings(m_settingsPath, m_voice, m_voiceArea, &why)) {
        // The voice stays for this run.
        std::fprintf(stderr, "carnea: the voice is not saved: %s\n", why.toLocal8Bit().constData());
        return 1;
    }
    return 0;
}

void RealSpeechEngine::setReadings(const QList<Reading> &readings) { m_readings = readings; }

void RealSpeechEngine::setVoiceArea(const QString &area)
{
    m_voiceArea = area.trimmed();
    // Prepares the area in force, which is still the route's when one is set. The parameter hides
    // the method of the same name, hence this->.
    m_reader->prepareArea(this->area());
}

void RealSpeechEngine::setRouteArea(const QString &area)
{
    m_routeArea = area.trimmed();
    m_reader->prepareArea(this->area());
}

QString RealSpeechEngine::sampleSentence()
{
    return QStringLiteral("次は、市民病院前です。お降りの方はお知らせください。");
}

} // namespace carnea
