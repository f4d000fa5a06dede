// SPDX-License-Identifier: GPL-3.0-or-later
// The liquid-crystal face's side of the one route state: it follows the fare
// operation (route setting, every row shown by stepping, the tape or a
// restore, display clear) and the control panel's backlight, works out the
// face's scene with core/display/lcdface.h and hands it to the LcdFace.
// The pages and the languages of the stop shown turn on the program's clock
// (core/base/clock.h), so tests move them on virtual time.
//
// What a stop shows besides the fare table: its names in English, Chinese
// and Korean from the route's names file (<route>-names.csv in the fare data
// folder, read at each route setting), and its kana reading, from that file
// (ja-Hrkt), else from the readings file of the announcements (readings.csv,
// the whole name), else from the voice's reader.
#pragma once

#include "core/display/lcdface.h"
#include "core/fare/stopnames.h"
#include "core/tape/readingsfile.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QTime>
#include <QTimer>

#include <functional>
#include <optional>

namespace carnea {

class Clock;
class FareOperation;
class FareTable;
class LcdFace;
class frmCtl;
struct RouteState;
struct SettingsRecord;

class LcdBoard : public QObject
{
    Q_OBJECT

public:
    LcdBoard(const SettingsRecord &settings, const FareTable &fareTable, const RouteState &route,
             FareOperation &fareOperation, frmCtl &ctl, LcdFace &face);

    // The reading of a name in kana as the voice would say it; none by default.
    void setVoiceReader(std::function<QString(const QString &)> reader) { m_voiceReader = std::move(reader); }
    // The time of day the clock shows; the system's by default.
    void setTimeOfDay(std::function<QTime()> timeOfDay);

    // Holds the stop on one language ("" Japanese) and one page (0-based)
    // instead of turning; false when the stop shown has no such name or page.
    bool holdTurn(const QString &language, int page);

    // The row shown, 0 for none (before the first route, display cleared).
    [[nodiscard]] int row() const { return m_row; }
    // Every cell of the stop shown, all pages.
    [[nodiscard]] const std::vector<lcd::Ticket> &tickets() const { return m_tickets; }
    // The languages the stop's name turns through after Japanese.
    [[nodiscard]] QStringList languages() const { return m_turns.languages(); }
    [[nodiscard]] const StopNames &names() const { return m_names; }
    // The kana reading shown above the stop's Japanese name.
    [[nodiscard]] QString reading(int row);

    // Reads the route's names and readings again (route setting does, while
    // "系統設定" is shown).
    void loadRouteNames();

private:
    void showRow(int n);
    void showCleared();
    void showRouteSetting();
    void showBacklight(int index);
    // The scene at the clock's now, pushed to the face, and the next wake-up.
    void refresh();
    void schedule(qint64 nowMs);

    const SettingsRecord &m_settings;
    const FareTable &m_fareTable;
    const RouteState &m_route;
    FareOperation &m_fareOperation;
    LcdFace &m_face;

    lcd::Scene::Mode m_mode = lcd::Scene::Mode::Empty;
    lcd::Theme m_theme = lcd::Theme::Dark;
    int m_row = 0;
    std::vector<lcd::Ticket> m_tickets;
    lcd::Turns m_turns;
    qint64 m_shownAtMs = 0;
    // When the next turn is due, from m_shownAtMs.
    qint64 m_nextTurnAt = 0;
    std::optional<std::pair<QString, int>> m_held;

    StopNames m_names;
    QList<Reading> m_readings;
    QHash<int, QString> m_readingOfRow;
    std::function<QString(const QString &)> m_voiceReader;
    std::function<QTime()> m_timeOfDay;

    QTimer m_timer;
    QPointer<Clock> m_followed; // a virtual clock whose advances turn the face
};

// The kana of a reading as the face shows it: hiragana, without the pauses
// and marks the voice uses.
[[nodiscard]] QString displayReading(const QString &kana);
// A spoken reading in hiragana with its long-vowel marks written out by the
// vowel before them (こーえん -> こうえん, せーもん -> せいもん).
[[nodiscard]] QString writtenFromSpoken(const QString &hiragana);

} // namespace carnea
