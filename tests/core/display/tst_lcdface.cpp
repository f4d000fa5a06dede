// SPDX-License-Identifier: GPL-3.0-or-later
// The liquid-crystal face without a screen: which cells a stop shows, the
// pages and the language turns over time, and which parts a change repaints.
#include "core/base/apperror.h"
#include "core/display/lcdface.h"
#include "core/display/faredisplay.h"

#include <QTest>

using namespace carnea;
using namespace carnea::lcd;

namespace {

// rows stops; stop r issues ticket r; at stop r ticket t < r pays 100 (r - t)
// + 150, its own ticket 150, later tickets 0; column 40 of row 2 is -1.
FareTable route(int rows, RouteState &state, qint16 section = 1)
{
    // Fares depend on the distance ridden, so a wrong row or ticket shows up: stop 5 with ticket 2
    // gives 150 + 100 * 3 = 450.
    FareTable t;
    for (int r = 1; r <= rows; ++r) {
        FareRecord &rec = t.row(r);
        rec.Chimei = QStringLiteral("s%1").arg(r);
        rec.SeiriNum = qint16(r);
        // Stops at ticket r because later tickets have not been issued yet at stop r, and at 50
        // because that is the highest ticket the display counts.
        for (int k = 1; k <= std::min(r, 50); ++k)
            rec.Fare[size_t(k - 1)] = qint16(150 + 100 * (r - k));
    }
    // A fare of -1 in an otherwise unused column gives the tests a value that must stay blank even
    // at late night.
    t.row(2).Fare[39] = -1;
    state.RowCount = qint16(rows);
    state.SectionNo = section;
    // The index counts from 0 and the section from 1, so the state stands at the first stop of its
    // section.
    state.CurrentIndex = qint16(section - 1);
    return t;
}

} // namespace

// Checks the parts of the liquid-crystal face that need no window: stopTickets turns a table row
// into cells, pageTickets cuts them into pages, Turns tells page and language for a moment, and
// changedParts compares two scenes to say what to repaint. Time is passed in as milliseconds, so
// no test waits for a clock. Tables come from route(), which also sets the matching state; rows
// outside that state's count are used only where a test aims at them.
class TestLcdFace : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void ticketCountIsTheHighestTicketOfTheRoute()
    {
        RouteState state;
        const FareTable t = route(40, state);
        QCOMPARE(routeTicketCount(t, state), 40);
        // Rows past the count do not count; more than 50 is 50.
        FareTable u = t;
        // Ticket 99 in row 41 is ignored while the count is 40. Once the count includes the row,
        // the result is held at 50, not 99.
        u.row(41).SeiriNum = 99;
        QCOMPARE(routeTicketCount(u, state), 40);
        state.RowCount = 41;
        QCOMPARE(routeTicketCount(u, state), 50);
        // A count a failed load left outside the table stays inside it.
        state.RowCount = -5;
        QCOMPARE(routeTicketCount(u, state), 0);
    }

    void cellsCarryTheFaresOfTheLedFace_data()
    {
        QTest::addColumn<bool>("lateNight");
        QTest::addColumn<int>("section");
        QTest::newRow("day") << false << 1;
        QTest::newRow("late night") << true << 1;
        QTest::newRow("section 3") << false << 3;
    }

    // Recomputes each cell from shownFare, the rule of the LED face, so that both faces show the
    // same fare for the same stop. Stops before the section are left out.
    void cellsCarryTheFaresOfTheLedFace()
    {
        QFETCH(bool, lateNight);
        QFETCH(int, section);
        RouteState state;
        const FareTable t = route(40, state, qint16(section));
        for (int n = section; n <= 40; ++n) {
            const std::vector<Ticket> cells = stopTickets(t, state, lateNight, n, 40);
            QCOMPARE(int(cells.size()), 40);
            for (int k = 1; k <= 40; ++k) {
                const Ticket &c = cells[size_t(k - 1)];
                QCOMPARE(c.number, k);
                const int led = shownFare(t.row(n), k, lateNight);
                // The cell uses -1 for blank: for tickets before the section, and for fares that
                // are 0 or negative. A 0 must not appear as a free ride.
                const int expected = k < section || led <= 0 ? -1 : led;
                QCOMPARE(c.fare, expected);
            }
        }
        // 150 at late night is 300; -1 stays blank.
        const std::vector<Ticket> second = stopTickets(t, state, lateNight, 2, 40);
        // Ticket 2 at its own stop costs 150, or 300 late at night. With section 3 it lies before
        // the section and is blank.
        QCOMPARE(second[1].fare, section <= 2 ? (lateNight ? 300 : 150) : -1);
        QCOMPARE(second[39].fare, -1);
    }

    void anOverflowingLateNightFareStopsTheDisplay()
    {
        RouteState state;
        FareTable t = route(3, state);
        // Doubled, 20000 is 40000 and exceeds 16 bits. The error must reach the caller instead of
        // a wrapped fare reaching a cell.
        t.row(2).Fare[0] = 20000;
        QVERIFY_THROWS_EXCEPTION(AppError, (void)stopTickets(t, state, true, 2, 3));
        // By day the fares pass, so this error comes from row 302, which lies outside the table.
        QVERIFY_THROWS_EXCEPTION(AppError, (void)stopTickets(t, state, false, 302, 3));
    }

    void pagesHoldThirtyCells_data()
    {
        QTest::addColumn<int>("tickets");
        QTest::addColumn<int>("pages");
        QTest::addColumn<int>("lastPageCells");
        // Without tickets there is still one page, an empty one, so a page number of 0 stays
        // valid.
        QTest::newRow("none") << 0 << 1 << 0;
        QTest::newRow("20") << 20 << 1 << 20;
        QTest::newRow("30") << 30 << 1 << 30;
        QTest::newRow("31") << 31 << 2 << 1;
        // 40 tickets fill one page of 30 and leave 10 for the second.
        QTest::newRow("40") << 40 << 2 << 10;
        QTest::newRow("50") << 50 << 2 << 20;
    }

    void pagesHoldThirtyCells()
    {
        QFETCH(int, tickets);
        QFETCH(int, pages);
        QFETCH(int, lastPageCells);
        RouteState state;
        const FareTable t = route(50, state);
        // Stop 50 is used because all 50 tickets have been issued there; the last argument sets
        // how many cells are built.
        const std::vector<Ticket> all = stopTickets(t, state, false, 50, tickets);
        QCOMPARE(pageCount(tickets), pages);
        // Every number once over the pages, in order.
        int next = 1;
        for (int p = 0; p < pages; ++p) {
            const std::vector<Ticket> cells = pageTickets(all, p);
            QVERIFY(int(cells.size()) <= kCellsPerPage);
            if (p == pages - 1)
                QCOMPARE(int(cells.size()), lastPageCells);
            // The counter runs on across pages, so a number skipped, repeated or out of order at a
            // page break fails here.
            for (const Ticket &c : cells)
                QCOMPARE(c.number, next++);
        }
        QCOMPARE(next, tickets + 1);
        // A page past the last gives no cells and no error.
        QVERIFY(pageTickets(all, pages).empty());
    }

    // Pages change every 5 s and languages on their own cycle, independent of each other. An empty
    // language stands for Japanese, and next is the earlier of the two coming changes.
    void turnsOverTime_data()
    {
        QTest::addColumn<int>("pages");
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<qint64>("at");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("language");
        QTest::addColumn<qint64>("next");
        const QStringList three{QStringLiteral("en"), QStringLiteral("zh-Hans"), QStringLiteral("ko")};
        // Japanese 8 s, then 4 s each: a cycle of 20 s.
        QTest::newRow("start") << 2 << three << qint64(0) << 0 << QString() << qint64(5000);
        QTest::newRow("japanese still") << 2 << three << qint64(4000) << 0 << QString() << qint64(5000);
        QTest::newRow("page 2") << 2 << three << qint64(5000) << 1 << QString() << qint64(8000);
        // English starts at 8 s while page 2 has been up since 5 s; the page turns at 10 s, before
        // English ends at 12 s.
        QTest::newRow("english") << 2 << three << qint64(8000) << 1 << QStringLiteral("en") << qint64(10000);
        QTest::newRow("chinese") << 2 << three << qint64(12000) << 0 << QStringLiteral("zh-Hans") << qint64(15000);
        // 16 s is the fourth page period, counted from 0 as 3, so page index 3 % 2 = 1. Korean
        // ends the cycle at 20 s, when the page turns as well.
        QTest::newRow("korean") << 2 << three << qint64(16000) << 1 << QStringLiteral("ko") << qint64(20000);
        QTest::newRow("japanese again") << 2 << three << qint64(20000) << 0 << QString() << qint64(25000);
        QTest::newRow("one page") << 1 << three << qint64(1000) << 0 << QString() << qint64(8000);
        QTest::newRow("one page, korean") << 1 << three << qint64(17999) << 0 << QStringLiteral("ko") << qint64(20000);
        QTest::newRow("only english") << 1 << QStringList{QStringLiteral("en")} << qint64(8500) << 0
                                      << QStringLiteral("en") << qint64(12000);
        // One extra language makes the cycle 8 + 4 = 12 s, so Japanese returns at 12 s and lasts
        // until 20 s.
        QTest::newRow("only english, again")
            << 1 << QStringList{QStringLiteral("en")} << qint64(12000) << 0 << QString() << qint64(20000);
        // With one page and no further language nothing will ever change, and -1 says that no
        // timer is needed.
        QTest::newRow("nothing turns") << 1 << QStringList() << qint64(999999) << 0 << QString() << qint64(-1);
        QTest::newRow("pages only") << 2 << QStringList() << qint64(10001) << 0 << QString() << qint64(15000);
    }

    void turnsOverTime()
    {
        QFETCH(int, pages);
        QFETCH(QStringList, languages);
        QFETCH(qint64, at);
        QFETCH(int, page);
        QFETCH(QString, language);
        QFETCH(qint64, next);
        const Turns turns(pages, languages);
        QCOMPARE(turns.page(at), page);
        QCOMPARE(turns.language(at), language);
        QCOMPARE(turns.nextTurn(at), next);
        // Nothing changes before the next turn.
        if (next > at + 1) {
            QCOMPARE(turns.page(next - 1), page);
            QCOMPARE(turns.language(next - 1), language);
        }
    }

    // The empty language code selects the Japanese prefix, the same convention as in Turns.
    void prefixesByLanguage()
    {
        QCOMPARE(nextStopPrefix(QString()), QStringLiteral("次は"));
        QCOMPARE(nextStopPrefix(QStringLiteral("en")), QStringLiteral("Next"));
        QCOMPARE(nextStopPrefix(QStringLiteral("zh-Hans")), QStringLiteral("下一站"));
        QCOMPARE(nextStopPrefix(QStringLiteral("ko")), QStringLiteral("다음 정류장"));
    }

    void themesOfTheBacklight()
    {
        QCOMPARE(themeOfBacklight(0), Theme::Dark);
        QCOMPARE(themeOfBacklight(1), Theme::Day);
        QCOMPARE(themeOfBacklight(2), Theme::Night);
        // A backlight value outside the known ones falls back to the dark theme, the one also used
        // for 0.
        QCOMPARE(themeOfBacklight(-1), Theme::Dark);
    }

    void aTurnRepaintsOnlyWhatChanged()
    {
        Scene a;
        a.mode = Scene::Mode::Stop;
        a.name = QStringLiteral("駅前");
        a.tickets = {{1, 170}, {2, -1}};
        a.pages = 2;
        a.clock = QStringLiteral("10:00");
        // Equal scenes need no repaint, so an update without news costs nothing on the screen.
        QCOMPARE(changedParts(a, a), Parts());

        Scene language = a;
        language.language = QStringLiteral("en");
        language.name = QStringLiteral("Station");
        language.prefix = QStringLiteral("Next");
        // Language, name and prefix change together but belong to one part; the fare grid stays,
        // since its numbers do not depend on the language.
        QCOMPARE(changedParts(a, language), Parts(Part::Name));

        Scene page = a;
        page.page = 1;
        page.tickets = {{31, 400}};
        // A page turn changes the cells and the page mark. The name and the clock are left alone.
        QCOMPARE(changedParts(a, page), Part::Grid | Part::Indicator);

        Scene clock = a;
        clock.clock = QStringLiteral("10:01");
        QCOMPARE(changedParts(a, clock), Parts(Part::Clock));

        Scene night = a;
        night.theme = Theme::Night;
        // The theme changes the colours everywhere, so a single differing field must repaint the
        // whole face.
        QCOMPARE(changedParts(a, night), Parts(Part::All));
    }
};

// Runs with a QCoreApplication and no GUI application, so the tests need no display; code that
// needs fonts or windows cannot be exercised here.
QTEST_GUILESS_MAIN(TestLcdFace)
#include "tst_lcdface.moc"
