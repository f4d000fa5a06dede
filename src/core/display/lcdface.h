// SPDX-License-Identifier: GPL-3.0-or-later
// What the liquid-crystal face shows, worked out without a screen: the
// ticket-number cells of a stop and their fares, the pages of 30 cells
// (6 x 5) that turn every 5 s, the languages the stop name turns through
// every 4 s (Japanese twice as long), and the scene the face paints, with the
// parts of it that a change touches so the face repaints only those.
//
// The fares are those of the LED face: the same row, the same late-night
// rule, the same 16-bit limit. A ticket number without a fare at the stop
// (-1, or 0 for a number not issued yet) has a blank cell.
#pragma once

#include "core/fare/faretable.h"

#include <QFlags>
#include <QString>
#include <QStringList>

#include <vector>

namespace carnea::lcd {

constexpr int kColumns = 6;
constexpr int kRows = 5;
constexpr int kCellsPerPage = kColumns * kRows;
constexpr qint64 kPageMs = 5000;
constexpr qint64 kLanguageMs = 4000;
// Japanese stays this many turns.
constexpr int kJapaneseTurns = 2;
// The face in logical pixels at 1x.
constexpr int kWidth = 1280;
constexpr int kHeight = 720;

struct Ticket
{
    int number = 0;
    int fare = -1; // -1: a blank cell

    friend bool operator==(const Ticket &, const Ticket &) = default;
};

// The ticket numbers the route issues: the highest ticket number of its rows
// (1 .. RowCount, at most the table's), at most 50; 0 for none.
[[nodiscard]] int routeTicketCount(const FareTable &table, const RouteState &route);

// The cells of row n for ticket numbers 1 .. count: the fare of the LED face,
// doubled at late night, blank for -1, for 0 and below the section (those
// cells of the LED face are not written by a display). Throws AppError as the
// LED face does: an index error for a row outside 1 .. 301, an overflow for a
// doubled fare outside 16 bits.
[[nodiscard]] std::vector<Ticket> stopTickets(const FareTable &table, const RouteState &route, bool lateNight, int n,
                                              int count);

[[nodiscard]] int pageCount(int ticketCount);
// The cells of page (0-based) of tickets.
[[nodiscard]] std::vector<Ticket> pageTickets(const std::vector<Ticket> &tickets, int page);

// "次は", "Next", "下一站", "다음 정류장" by language tag; Japanese for ""/"ja".
[[nodiscard]] QString nextStopPrefix(const QString &language);

// The turns of one stop, from the moment it is shown: the page and the
// language at a time, and when the next turn is due.
class Turns
{
public:
    Turns() = default;
    // languages: the tags shown after Japanese (those with a name for the stop).
    Turns(int pages, QStringList languages);

    [[nodiscard]] int page(qint64 elapsedMs) const;
    // "" for Japanese, otherwise the tag.
    [[nodiscard]] QString language(qint64 elapsedMs) const;
    // The next time after elapsedMs at which page or language changes; -1 when
    // nothing ever turns.
    [[nodiscard]] qint64 nextTurn(qint64 elapsedMs) const;
    [[nodiscard]] int pages() const { return m_pages; }
    [[nodiscard]] const QStringList &languages() const { return m_languages; }

private:
    [[nodiscard]] qint64 languageCycle() const;
    int m_pages = 1;
    QStringList m_languages;
};

enum class Theme { Dark, Day, Night };
// The backlight's state (0 OFF, 1 ON1, 2 ON2) as a theme.
[[nodiscard]] Theme themeOfBacklight(int state);

// Everything the face paints.
struct Scene
{
    enum class Mode { Empty, RouteSetting, Stop };
    Mode mode = Mode::Empty;
    Theme theme = Theme::Dark;
    // Stop
    QString prefix;              // "次は", "Next", ... ; empty at the first stop
    QString name;                // in the language shown
    QString reading;             // kana above a Japanese name; empty otherwise
    QString language;            // "" Japanese
    std::vector<Ticket> tickets; // the page shown
    int page = 0;
    int pages = 1;
    bool lateNight = false;
    QString clock; // "HH:mm"
    // The colours of the stop name and of the prefix (0x00BBGGRR) on the dark
    // themes; the day theme keeps its own ink.
    quint32 nameColour = 0x00FFFF;
    quint32 prefixColour = 0x00FFFF;

    friend bool operator==(const Scene &, const Scene &) = default;
};

enum class Part {
    Name = 0x1,      // prefix, reading and name band
    Grid = 0x2,      // the cells
    Indicator = 0x4, // the page indicator and the late-night mark
    Clock = 0x8,
    All = 0xF,
};
Q_DECLARE_FLAGS(Parts, Part)

// The parts that differ between two scenes.
[[nodiscard]] Parts changedParts(const Scene &before, const Scene &after);

} // namespace carnea::lcd

Q_DECLARE_OPERATORS_FOR_FLAGS(carnea::lcd::Parts)
