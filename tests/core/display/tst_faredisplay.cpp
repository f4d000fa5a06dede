// SPDX-License-Identifier: GPL-3.0-or-later
// What one stop puts on the board, and the choices of stepping.
#include "core/base/apperror.h"
#include "core/display/faredisplay.h"

#include <QTest>

using namespace carnea;

namespace {

// Checks what fareCellWrites puts in the cells for one stop, and the date texts and step sounds
// chosen beside it. The tests start from this table, whose fares name their own origin: row r,
// column c holds r * 1000 + c, so 2050 can only be row 2, column 50. The result is a list of
// writes in order, where a later write to a cell replaces an earlier one; valueAt reads it that
// way. Each test builds its own table and state, so changes to a fare do not reach the others.
FareTable table3()
{
    FareTable t;
    for (int r = 1; r <= 3; ++r) {
        t.row(r).Chimei = QStringLiteral("s%1").arg(r);
        t.row(r).SeiriNum = static_cast<qint16>(r + 10);
        // Columns count from 1 and the Fare array from 0, hence c - 1 here and in the fares set by
        // the tests. The largest value, 3150, fits 16 bits.
        for (int c = 1; c <= 150; ++c)
            t.row(r).Fare[static_cast<size_t>(c - 1)] = static_cast<qint16>(r * 1000 + c);
    }
    return t;
}

// Scans to the end without stopping at the first match, as overwriting is part of what is tested.
// Returns nothing for a cell never written, which differs from a cell written with 0.
std::optional<DegitValue> valueAt(const std::vector<CellWrite> &w, int cell)
{
    std::optional<DegitValue> v;
    for (const CellWrite &c : w) {
        if (c.cell == cell)
            v = c.value; // the last write wins
    }
    return v;
}

} // namespace

class TestFareDisplay : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void faresStartAtTheSection()
    {
        const FareTable t = table3();
        RouteState r;
        r.SectionNo = 5;
        const auto w = fareCellWrites(t, r, DegitInfo{}, false, 2);
        // Cells 5 to 50 make 46 writes; cells before the section get no write at all, not a blank
        // one.
        QCOMPARE(w.size(), size_t(46));
        QCOMPARE(w.front().cell, 5);
        QVERIFY(!valueAt(w, 4));
        QCOMPARE(valueAt(w, 50)->integer(), 2050);
        // A section past cell 50 is no error and leaves no fares to write.
        r.SectionNo = 51;
        QVERIFY(fareCellWrites(t, r, DegitInfo{}, false, 2).empty());
    }

    // Late-night fares are doubled only when positive: -1 and 0 have meanings of their own and
    // must not turn into other values. 16383 is the largest fare whose double still fits 16 bits
    // (limit 32767).
    void lateNight_data()
    {
        QTest::addColumn<int>("fare");
        QTest::addColumn<int>("shown");
        QTest::newRow("230 doubles") << 230 << 460;
        QTest::newRow("-1 stays") << -1 << -1;
        QTest::newRow("0 stays") << 0 << 0;
        QTest::newRow("16383 fits") << 16383 << 32766;
    }
    void lateNight()
    {
        QFETCH(int, fare);
        QFETCH(int, shown);
        FareTable t = table3();
        t.row(1).Fare[0] = static_cast<qint16>(fare);
        RouteState r;
        r.SectionNo = 1;
        QCOMPARE(valueAt(fareCellWrites(t, r, DegitInfo{}, true, 1), 1)->integer(), shown);
    }

    void errorsStopBeforeAnyWrite()
    {
        FareTable t = table3();
        // Placed in column 50, the last one shown, so the overflow (2 * 20000 = 40000) comes after
        // 49 good cells. The exception still leaves the caller without any writes.
        t.row(1).Fare[49] = 20000;
        RouteState r;
        r.SectionNo = 1;
        // Returns the number of the AppError thrown, or a value-initialised ErrorNumber if nothing
        // was thrown. It refers to t and r rather than copying them.
        auto code = [&](int row, bool late) {
            try {
                fareCellWrites(t, r, DegitInfo{}, late, row);
            } catch (const AppError &e) {
                return e.code();
            }
            return ErrorNumber{};
        };
        QCOMPARE(code(1, true), ErrorNumber::Overflow);
        QCOMPARE(code(0, false), ErrorNumber::SubscriptOutOfRange);
        QCOMPARE(code(302, false), ErrorNumber::SubscriptOutOfRange);
        // The same fare by day is not doubled and passes, so the first failure comes from the
        // doubling and not from the table.
        QCOMPARE(code(1, false), ErrorNumber{});
    }

    void informationDigitsOverwriteInOrder()
    {
        const FareTable t = table3();
        RouteState r;
        r.SectionNo = 1;
        r.RouteText = QStringLiteral("0012");
        DegitInfo info;
        info.InfoStopOrderOn = 1;
        // Cell choices are positions in a list counting from 0, so position p means cell p + 1.
        info.InfoStopOrderCell = 0; // cell 1
        info.InfoStopOrderFromZero = 1;
        info.InfoSeiriNumOn = 1;
        info.InfoSeiriNumCell = 1; // cell 2
        info.InfoRouteOn = 1;
        info.InfoRouteCell = 1; // cell 2 again: the route wins
        info.InfoColumnOn = 1;
        info.InfoColumnNo = 99;  // column 100
        info.InfoColumnCell = 2; // cell 3
        // Late night is on to show that doubling applies to the fares alone: column 100 of row 1
        // stays 1100 in cell 3, while the fare 1004 in cell 4 becomes 2008.
        const auto w = fareCellWrites(t, r, info, true, 1);
        // The first stop counts as 0 because counting from zero is switched on. The write also
        // replaces the fare of cell 1.
        QCOMPARE(valueAt(w, 1)->integer(), 0);
        // Cell 2 is written with the fare, then the ticket number 11, then the route. The route
        // stays a text, or its leading zeros would be lost.
        QCOMPARE(valueAt(w, 2)->text(), QStringLiteral("0012"));
        QVERIFY(valueAt(w, 2)->isText());
        QCOMPARE(valueAt(w, 3)->integer(), 1100); // never doubled
        QCOMPARE(valueAt(w, 4)->integer(), 2 * 1004);
    }

    // The list has 50 entries, positions 0 to 49. Position -1, nothing chosen, is still valid and
    // writes to cell 0, while -2 and 50 are errors.
    void informationCellOptions_data()
    {
        QTest::addColumn<int>("position");
        QTest::addColumn<int>("cell"); // -1: an index error
        QTest::newRow("nothing chosen: hidden cell 0") << -1 << 0;
        QTest::newRow("first entry") << 0 << 1;
        QTest::newRow("last entry") << 49 << 50;
        QTest::newRow("below the list") << -2 << -1;
        QTest::newRow("past the list") << 50 << -1;
    }
    void informationCellOptions()
    {
        QFETCH(int, position);
        QFETCH(int, cell);
        const FareTable t = table3();
        RouteState r;
        r.SectionNo = 51; // no fares: only the information digits
        r.RouteText = QStringLiteral("7");
        const auto p = static_cast<List>(position);
        // The four kinds of information are tried one at a time, so that exactly one write is
        // expected and a failure points to one kind.
        for (int which = 0; which < 4; ++which) {
            DegitInfo info;
            if (which == 0) {
                info.InfoStopOrderOn = 1;
                info.InfoStopOrderCell = p;
            } else if (which == 1) {
                info.InfoSeiriNumOn = 1;
                info.InfoSeiriNumCell = p;
            } else if (which == 2) {
                info.InfoRouteOn = 1;
                info.InfoRouteCell = p;
            } else {
                info.InfoColumnOn = 1;
                info.InfoColumnCell = p;
            }
            if (cell < 0) {
                QVERIFY_THROWS_EXCEPTION(AppError, fareCellWrites(t, r, info, false, 2));
                continue;
            }
            const auto w = fareCellWrites(t, r, info, false, 2);
            QCOMPARE(w.size(), size_t(1));
            QCOMPARE(w.front().cell, cell);
        }
    }

    void dates()
    {
        const QDate today(2026, 12, 20);
        SeirikenInfo info;
        info.FixedDate = QStringLiteral("2001/02/03");
        RouteState r;
        r.RouteSetDate = QStringLiteral("kept");
        // With the settings as first built the date of today is used in month-day-year order; the
        // fixed date and the stored one are present but ignored.
        QCOMPARE(ticketDateText(info, r, today), QStringLiteral("12-20-2026"));
        QCOMPARE(routeSetDateText(info, today), QStringLiteral("12-20-2026"));
        info.DateOnPrint = kNotChosen;
        info.DateAtRouteSet = kChosen;
        // The ticket repeats the text stored when the route was set and does not use today.
        QCOMPARE(ticketDateText(info, r, today), QStringLiteral("kept"));
        info.DateAtRouteSet = kNotChosen;
        info.DateFixed = kChosen;
        // A fixed date is given back as entered, with its slashes and its own order; it is not put
        // into the form used for today.
        QCOMPARE(ticketDateText(info, r, today), QStringLiteral("2001/02/03"));
        QCOMPARE(routeSetDateText(info, today), QStringLiteral("2001/02/03"));
    }

    void stepSound_data()
    {
        QTest::addColumn<int>("value");
        QTest::addColumn<QString>("file");
        QTest::newRow("1") << 1 << QStringLiteral("one.wav");
        QTest::newRow("3") << 3 << QStringLiteral("three.wav");
        QTest::newRow("0 plays nothing") << 0 << QString();
        QTest::newRow("4 plays nothing") << 4 << QString();
    }
    // The fare column chosen for sounds holds a number that selects a file. It is read from the
    // row of the stop, here row 2, column 60.
    void stepSound()
    {
        QFETCH(int, value);
        QFETCH(QString, file);
        FareTable t = table3();
        t.row(2).Fare[59] = static_cast<qint16>(value);
        SoundInfo s;
        s.SndStepFile = QStringLiteral("fixed.wav");
        s.SndStepFile1 = QStringLiteral("one.wav");
        s.SndStepFile3 = QStringLiteral("three.wav");
        // The fixed file applies until it is switched off, whatever the column holds.
        QCOMPARE(stepSoundFile(s, t, 2), QStringLiteral("fixed.wav"));
        s.SndStepFixed = kNotChosen;
        s.SndStepByColumn = kChosen;
        s.SndStepColumn = 59; // column 60
        QCOMPARE(stepSoundFile(s, t, 2), file);
    }
};

QTEST_GUILESS_MAIN(TestFareDisplay)
#include "tst_faredisplay.moc"
