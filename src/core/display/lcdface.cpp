// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/lcdface.h"

#include "core/display/faredisplay.h"

#include <algorithm>

namespace carnea::lcd {

// Turns a fare row into numbered tickets, cuts them into pages and works out when the face must
// change. stopTickets takes its fares from shownFare, so both faces share one late-night and
// overflow rule, and pageTickets then slices that list. Turns keeps only the page count and
// language tags and derives everything else from the elapsed time passed in, so its calls can come
// in any order. changedParts compares two finished scenes to limit the repaint.
int routeTicketCount(const FareTable &table, const RouteState &route)
{
    // A count read from a file can be negative or larger than the table. The clamp keeps table.row
    // from throwing.
    const int rows = std::clamp<int>(route.RowCount, 0, kFareRows);
    int highest = 0;
    for (int r = 1; r <= rows; ++r)
        highest = std::max<int>(highest, table.row(r).SeiriNum);
    return std::min(highest, kFareCellCount);
}

// Blank tickets are kept in the list, so ticket number i is at position i - 1 and the page layout
// does not depend on which fares exist.
std::vector<Ticket> stopTickets(const FareTable &table, const RouteState &route, bool lateNight, int n, int count)
{
    const FareRecord &row = table.row(n);
    std::vector<Ticket> tickets;
    count = std::clamp(count, 0, kFareCellCount);
    tickets.reserve(size_t(count));
    for (int i = 1; i <= count; ++i) {
        Ticket t{i, -1};
        // Numbers below the section never reach shownFare, so a fare there that would overflow
        // when doubled cannot stop the display.
        if (i >= route.SectionNo) {
            const qint16 f = shownFare(row, i, lateNight);
            if (f > 0)
                t.fare = f;
        }
        tickets.push_back(t);
    }
    return tickets;
}

// Rounds up: 30 tickets give 1 page and 31 give 2. No tickets still give 1 page.
int pageCount(int ticketCount) { return std::max(1, (ticketCount + kCellsPerPage - 1) / kCellsPerPage); }

std::vector<Ticket> pageTickets(const std::vector<Ticket> &tickets, int page)
{
    // With 45 tickets, page 1 starts at 30 and ends at 45. A negative page counts as page 0, and a
    // page past the end is empty.
    const qsizetype first = qsizetype(std::max(0, page)) * kCellsPerPage;
    if (first >= qsizetype(tickets.size()))
        return {};
    const qsizetype last = std::min<qsizetype>(first + kCellsPerPage, qsizetype(tickets.size()));
    return {tickets.begin() + first, tickets.begin() + last};
}

QString nextStopPrefix(const QString &language)
{
    // The tags are matched exactly, so "en-US" falls through to the Japanese prefix.
    if (language == u"en")
        return QStringLiteral("Next");
    if (language == u"zh-Hans")
        return QStringLiteral("下一站");
    if (language == u"ko")
        return QStringLiteral("다음 정류장");
    return QStringLiteral("次は");
}

Turns::Turns(int pages, QStringList languages)
    : m_pages(std::max(1, pages))
    , m_languages(std::move(languages))
{
}

// Two extra languages give 4000 * (2 + 2) = 16000 ms.
qint64 Turns::languageCycle() const { return kLanguageMs * (kJapaneseTurns + m_languages.size()); }

int Turns::page(qint64 elapsedMs) const
{
    if (m_pages <= 1 || elapsedMs < 0)
        return 0;
    return int((elapsedMs / kPageMs) % m_pages);
}

QString Turns::language(qint64 elapsedMs) const
{
    if (m_languages.isEmpty() || elapsedMs < 0)
        return {};
    // With two tags, 9000 ms is turn 2 and gives the first tag, 12000 ms gives the second, and
    // 16000 ms starts again with Japanese.
    const qint64 turn = (elapsedMs % languageCycle()) / kLanguageMs;
    return turn < kJapaneseTurns ? QString() : m_languages.at(qsizetype(turn - kJapaneseTurns));
}

// Takes the earlier of the next page boundary and the next language boundary, both strictly after
// the given time: exactly 5000 ms gives a page boundary of 10000.
qint64 Turns::nextTurn(qint64 elapsedMs) const
{
    // Division truncates towards zero, so -1 falls in turn 0. The first due time is then the end
    // of that turn, not 0, where nothing changes.
    const qint64 t = std::max<qint64>(elapsedMs, -1);
    qint64 next = -1;
    auto consider = [&next](qint64 at) { next = next < 0 ? at : std::min(next, at); };
    if (m_pages > 1)
        consider((t / kPageMs + 1) * kPageMs);
    if (!m_languages.isEmpty()) {
        // Japanese spans two turns: the turn in the middle of it changes nothing.
        const qint64 cycle = languageCycle();
        // With one tag the cycle is 12000 ms. At 13000, base is 12000 and in is 1000, so the
        // language next changes at 20000. At 9000 it changes at 12000, where Japanese returns.
        const qint64 base = (t / cycle) * cycle;
        const qint64 in = t - base;
        const qint64 at =
            in < kJapaneseTurns * kLanguageMs ? kJapaneseTurns * kLanguageMs : (in / kLanguageMs + 1) * kLanguageMs;
        consider(base + at);
    }
    return next;
}

Theme themeOfBacklight(int state)
{
    switch (state) {
    case 1:
        return Theme::Day;
    case 2:
        return Theme::Night;
    default:
        return Theme::Dark;
    }
}

Parts changedParts(const Scene &a, const Scene &b)
{
    // A change of mode or theme affects the whole face, so the single fields need no comparison.
    if (a.mode != b.mode || a.theme != b.theme)
        return Part::All;
    Parts parts;
    if (a.prefix != b.prefix || a.name != b.name || a.reading != b.reading || a.language != b.language
        || a.nameColour != b.nameColour || a.prefixColour != b.prefixColour)
        parts |= Part::Name;
    if (a.tickets != b.tickets)
        parts |= Part::Grid;
    // A page turn marks only the indicator here. The grid is marked by the ticket comparison
    // above, so pages with equal tickets do not repaint it.
    if (a.page != b.page || a.pages != b.pages || a.lateNight != b.lateNight)
        parts |= Part::Indicator;
    if (a.clock != b.clock)
        parts |= Part::Clock;
    return parts;
}

} // namespace carnea::lcd
