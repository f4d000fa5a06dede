// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lcdboard.h"

#include "app/fareoperation.h"
#include "app/frmctl.h"
#include "app/lcdface.h"
#include "core/base/clock.h"
#include "core/fare/faretable.h"
#include "core/fare/routeentry.h"
#include "core/settings/settingsrecord.h"

#include <algorithm>
#include <exception>
#include <limits>

namespace carnea {
namespace {

// The order in which a stop's other languages take turns. Japanese is not listed: in the code
// below an empty language string stands for it.
const QStringList kTurnLanguages{QString::fromUtf16(kLanguageEnglish), QString::fromUtf16(kLanguageChinese),
                                 QString::fromUtf16(kLanguageKorean)};

} // namespace

// Turns katakana into hiragana, which lies 0x60 lower: ト (U+30C8) becomes と (U+3068). Hiragana, ー
// and ・ pass; everything else is dropped, so text without kana gives an empty string, which
// reading() takes as no reading found.
QString displayReading(const QString &kana)
{
    QString out;
    out.reserve(kana.size());
    for (QChar c : kana) {
        const char16_t u = c.unicode();
        if (u >= 0x30A1 && u <= 0x30F6)
            out += QChar(char16_t(u - 0x60));
        else if ((u >= 0x3041 && u <= 0x3096) || u == 0x30FC || u == 0x30FB)
            out += c;
    }
    return out;
}

QString writtenFromSpoken(const QString &hiragana)
{
    // The vowel of the kana before a long-vowel mark decides the kana it is
    // written with: おう and えい as names are mostly written.
    static const QString aRow = QStringLiteral("あかがさざただなはばぱまやゃらわぁ");
    static const QString iRow = QStringLiteral("いきぎしじちぢにひびぴみりぃ");
    static const QString uRow = QStringLiteral("うくぐすずつづぬふぶぷむゆゅるぅ");
    static const QString eRow = QStringLiteral("えけげせぜてでねへべぺめれぇ");
    static const QString oRow = QStringLiteral("おこごそぞとどのほぼぽもよょろをぉ");
    QString out = hiragana;
    // Starts at 1, so a leading ー stays. The character before is read from out, already rewritten,
    // so かーー becomes かああ. とーきょー becomes とうきょう; after ん or っ the mark is kept.
    for (qsizetype i = 1; i < out.size(); ++i) {
        if (out.at(i) != QChar(0x30FC))
            continue;
        const QChar before = out.at(i - 1);
        if (aRow.contains(before))
            out[i] = QChar(0x3042);
        else if (iRow.contains(before) || eRow.contains(before))
            out[i] = QChar(0x3044);
        else if (uRow.contains(before) || oRow.contains(before))
            out[i] = QChar(0x3046);
    }
    return out;
}

LcdBoard::LcdBoard(const SettingsRecord &settings, const FareTable &fareTable, const RouteState &route,
                   FareOperation &fareOperation, frmCtl &ctl, LcdFace &face)
    : m_settings(settings)
    , m_fareTable(fareTable)
    , m_route(route)
    , m_fareOperation(fareOperation)
    , m_face(face)
    , m_timeOfDay([] { return QTime::currentTime(); })
{
    m_timer.setSingleShot(true);
    // A coarse timer may be off by 5 percent, which is 3 s on the longest wait of 60 s; the minute
    // on the display could then change late.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &LcdBoard::refresh);
    connect(&fareOperation, &FareOperation::routeSettingShown, this, &LcdBoard::showRouteSetting);
    connect(&fareOperation, &FareOperation::rowShown, this, &LcdBoard::showRow);
    connect(&fareOperation, &FareOperation::displayCleared, this, &LcdBoard::showCleared);
    connect(&ctl, &frmCtl::backlightShown, this, &LcdBoard::showBacklight);
    // A choice made before the connection above sent no signal here, so the checked button is read
    // once. This has to precede refresh(), which shows the theme.
    for (int i = 0; i < 3; ++i) {
        if (ctl.backlightChosen(i))
            m_theme = lcd::themeOfBacklight(i);
    }
    refresh();
}

void LcdBoard::setTimeOfDay(std::function<QTime()> timeOfDay)
{
    // The shown clock and the running wait both came from the old source, so refresh() redoes both
    // at once. The function must not be empty, as refresh() calls it.
    m_timeOfDay = std::move(timeOfDay);
    refresh();
}

void LcdBoard::loadRouteNames()
{
    m_names = readStopNamesFile(stopNamesFilePath(m_settings.dataDirInfo.FareDataDir, m_route.RouteText)).names;
    m_readings = readReadingsFile(withTrailingSeparator(m_settings.dataDirInfo.AnnounceDataDir)
                                  + QString::fromUtf16(kReadingsFileName))
                     .entries;
    // The cache is keyed by row number alone, and the same number can be another stop on the new
    // route.
    m_readingOfRow.clear();
}

QString LcdBoard::reading(int row)
{
    if (const auto it = m_readingOfRow.constFind(row); it != m_readingOfRow.cend())
        return *it;
    const QString name = m_fareTable.row(row).Chimei;
    // The route's own reading is written as it is read; the readings file
    // and the voice give the spoken form (ー for a long vowel), which a name
    // without a long-vowel mark of its own is shown in its written form.
    QString shown = displayReading(m_names.name(row, QString::fromUtf16(kLanguageReading)));
    QString spoken;
    if (shown.isEmpty()) {
        const QString folded = name.normalized(QString::NormalizationForm_KC);
        // No break on a match: with several entries for one name, the last one counts. The NFKC
        // form lets a half-width name such as ｻｸﾗ match サクラ.
        for (const Reading &r : m_readings) {
            if (r.written == name || r.written == folded)
                spoken = r.reading;
        }
        // A name in kana needs no reading above it.
        if (spoken.isEmpty() && m_voiceReader && !name.isEmpty() && !isKanaReading(name))
            spoken = m_voiceReader(name);
        shown = displayReading(spoken);
        if (!name.contains(QChar(0x30FC)))
            shown = writtenFromSpoken(shown);
    }
    // A reading that only repeats a kana name is stored empty: サクラ with さくら shows nothing above
    // it. Empty results are cached too, so neither the entries nor the voice are asked again for
    // that row.
    m_readingOfRow.insert(row, shown == displayReading(name) ? QString() : shown);
    return m_readingOfRow.value(row);
}

void LcdBoard::showRouteSetting()
{
    // The new route's table is loaded: its names and readings are worked out
    // now, while the pause of route setting runs, so that no step waits for
    // the reader.
    loadRouteNames();
    for (int row = 1; row <= std::clamp<int>(m_route.RowCount, 0, kFareRows); ++row)
        (void)reading(row);
    m_mode = lcd::Scene::Mode::RouteSetting;
    m_row = 0;
    m_tickets.clear();
    m_turns = lcd::Turns();
    m_held.reset();
    refresh();
}

void LcdBoard::showRow(int n)
{
    m_held.reset();
    try {
        m_tickets = lcd::stopTickets(m_fareTable, m_route, m_fareOperation.lateNightShown(), n,
                                     lcd::routeTicketCount(m_fareTable, m_route));
    } catch (const std::exception &) {
        // The LED face has reported the row already; this face shows nothing.
        showCleared();
        return;
    }
    QStringList languages;
    for (const QString &language : kTurnLanguages) {
        if (!m_names.name(n, language).isEmpty())
            languages << language;
    }
    m_row = n;
    m_mode = lcd::Scene::Mode::Stop;
    m_turns = lcd::Turns(lcd::pageCount(int(m_tickets.size())), languages);
    // Turns count from this moment, so it must be set before refresh() derives the elapsed time
    // from it.
    m_shownAtMs = Clock::instance().nowMs();
    refresh();
}

void LcdBoard::showCleared()
{
    m_mode = lcd::Scene::Mode::Empty;
    m_row = 0;
    m_tickets.clear();
    m_turns = lcd::Turns();
    m_held.reset();
    refresh();
}

void LcdBoard::showBacklight(int index)
{
    m_theme = lcd::themeOfBacklight(index);
    refresh();
}

bool LcdBoard::holdTurn(const QString &language, int page)
{
    // Pages run from 0 to pages() - 1. An empty language, Japanese, is accepted for any stop. A
    // refusal leaves the display as it was; a hold lasts until the next row, route setting or
    // clearing.
    if (m_mode != lcd::Scene::Mode::Stop || page < 0 || page >= m_turns.pages())
        return false;
    if (!language.isEmpty() && !m_turns.languages().contains(language))
        return false;
    m_held = std::make_pair(language, page);
    refresh();
    return true;
}

void LcdBoard::refresh()
{
    // Read once and passed on to schedule(), so the turn shown and the wait for the next one are
    // reckoned from the same instant.
    const qint64 now = Clock::instance().nowMs();
    const qint64 elapsed = now - m_shownAtMs;
    lcd::Scene scene;
    scene.mode = m_mode;
    scene.theme = m_theme;
    scene.clock = m_timeOfDay().toString(QStringLiteral("H:mm"));
    scene.nameColour = m_settings.chimeiInfo.ChimeiForeColor;
    scene.prefixColour = m_settings.chimeiInfo.ChimeiTsugiwaColor;
    // showCleared() and showRouteSetting() set m_row to 0, which names no stop, so rows are looked
    // up in this mode alone.
    if (m_mode == lcd::Scene::Mode::Stop) {
        const QString language = m_held ? m_held->first : m_turns.language(elapsed);
        const int page = m_held ? m_held->second : m_turns.page(elapsed);
        const QString japanese = m_fareTable.row(m_row).Chimei;
        scene.language = language;
        scene.prefix = m_row >= 2 ? lcd::nextStopPrefix(language) : QString();
        scene.name = language.isEmpty() ? japanese : m_names.name(m_row, language);
        scene.reading = language.isEmpty() ? reading(m_row) : QString();
        scene.page = page;
        scene.pages = m_turns.pages();
        scene.tickets = lcd::pageTickets(m_tickets, page);
        scene.lateNight = m_fareOperation.lateNightShown();
    }
    m_face.setScene(scene);
    schedule(now);
}

void LcdBoard::schedule(qint64 nowMs)
{
    // Virtual time (tests) moves by the clock's advances, not by timers.
    Clock &clock = Clock::instance();
    // Connects once per clock: schedule() runs at every refresh, and repeated connections would
    // each call refresh() again.
    if (clock.isVirtual() && m_followed != &clock) {
        if (m_followed)
            disconnect(m_followed, nullptr, this, nullptr);
        m_followed = &clock;
        connect(&clock, &Clock::advanced, this, [this](qint64 now) {
            if (m_mode == lcd::Scene::Mode::Stop && !m_held && now - m_shownAtMs >= m_nextTurnAt)
                refresh();
        });
    }
    // The next turn, or the next minute of the clock, whichever comes first.
    const QTime t = m_timeOfDay();
    // At 12:34:56.250 this gives 60000 - 56250 = 3750 ms.
    qint64 wait = 60000 - (qint64(t.second()) * 1000 + t.msec());
    m_nextTurnAt = std::numeric_limits<qint64>::max();
    if (m_mode == lcd::Scene::Mode::Stop && !m_held) {
        const qint64 next = m_turns.nextTurn(nowMs - m_shownAtMs);
        if (next >= 0) {
            // next counts from m_shownAtMs, as the handler above compares it. With next 5000 and
            // 3200 ms elapsed the wait is at most 1800 ms. A negative next sets no turn, and the
            // wait runs to the minute.
            m_nextTurnAt = next;
            wait = std::min(wait, next - (nowMs - m_shownAtMs));
        }
    }
    // At least 1 ms, as a turn already due would give 0 or less. start() replaces the running
    // wait, so one timeout is pending at a time.
    m_timer.start(int(std::clamp<qint64>(wait, 1, 60000)));
}

} // namespace carnea
