// SPDX-License-Identifier: GPL-3.0-or-later
// Defaults of the settings record that other features rely on before any
// settings file is loaded.
#include "core/settings/settingsrecord.h"

#include <QTest>

using namespace carnea;

// Builds a fresh SettingsRecord in each slot and compares its starting values with fixed
// expectations, so a changed default fails here. The slots share no state and can run in any
// order, since each makes its own record and reads no file. Two of them work together on the
// option buttons: one pins single values by name, the other counts how many members of a group
// equal kChosen. The rest cover the stop name modes, the date text and the sizes and contents of
// the per-cell and colour tables.
class TestSettingsRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // All three modes must start at -1, not 0, so a record that merely zeroed its members would
    // fail here.
    void shouldStartWithNoStopNameListChosen()
    {
        // A const object without an initializer compiles only if its type has its own constructor
        // or gives its members default values, so dropping an initializer from a plain struct can
        // already stop the build at this line.
        const SettingsRecord r;
        QCOMPARE(r.chimeiInfo.ChimeiFontMode, -1);
        QCOMPARE(r.chimeiInfo.ChimeiTsugiwaMode, -1);
        QCOMPARE(r.chimeiInfo.ChimeiTsugiwaFontMode, -1);
    }

    // The date is kept as text, so both its value and its layout are part of the default.
    void shouldFixTheDateOfTheStartDay()
    {
        const SettingsRecord r;
        QCOMPARE(r.seirikenInfo.FixedDate, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        // Four digits for the year, two each for month and day, and two slashes make 10. Month and
        // day are padded: 7 March 2024 is 2024/03/07, not 2024/3/7.
        QCOMPARE(r.seirikenInfo.FixedDate.size(), 10);
    }

    // Every default that is not 0 or empty, as a new user's options stand.
    void shouldHoldTheDefaults()
    {
        const SettingsRecord r;
        const PanelInfo &p = r.panelInfo;
        const DegitInfo &d = r.degitInfo;
        const ChimeiInfo &c = r.chimeiInfo;
        const SoundInfo &s = r.soundInfo;
        const SeirikenInfo &k = r.seirikenInfo;
        const CtrlDataInfo &t = r.ctrlDataInfo;
        // The values are widened to qint64 so that colours, options and counts fit in one list.
        // The names stay const char * because they are also passed to QVERIFY2 as the failure
        // message. Order is free here, since each value is looked up by name.
        const std::vector<std::pair<const char *, qint64>> fields{{"UseSeiriNumAuto", p.UseSeiriNumAuto},
                                                                  {"SeiriNumColorOff", p.SeiriNumColorOff},
                                                                  {"SeiriNumColorOn1", p.SeiriNumColorOn1},
                                                                  {"SeiriNumColorOn2", p.SeiriNumColorOn2},
                                                                  {"PanelAuto", p.PanelAuto},
                                                                  {"PanelIndividual", p.PanelIndividual},
                                                                  {"PanelOffBuiltIn", p.PanelOffBuiltIn},
                                                                  {"PanelOn1BuiltIn", p.PanelOn1BuiltIn},
                                                                  {"PanelOn2BuiltIn", p.PanelOn2BuiltIn},
                                                                  {"PanelOffUser", p.PanelOffUser},
                                                                  {"DegitBackColor", d.DegitBackColor},
                                                                  {"DegitBaseForeColor", d.DegitBaseForeColor},
                                                                  {"DegitLitColor", d.DegitLitColor},
                                                                  {"ChimeiBackColor", c.ChimeiBackColor},
                                                                  {"ChimeiForeColor", c.ChimeiForeColor},
                                                                  {"ChimeiTsugiwaColor", c.ChimeiTsugiwaColor},
                                                                  {"SndStepFixed", s.SndStepFixed},
                                                                  {"SndStepByColumn", s.SndStepByColumn},
                                                                  {"SndStepSync", s.SndStepSync},
                                                                  {"SndStepAsync", s.SndStepAsync},
                                                                  {"SndAnnFixed", s.SndAnnFixed},
                                                                  {"SndAnnSync", s.SndAnnSync},
                                                                  {"SndAnnAsync", s.SndAnnAsync},
                                                                  {"DateOnPrint", k.DateOnPrint},
                                                                  {"DateAtRouteSet", k.DateAtRouteSet},
                                                                  {"DateFixed", k.DateFixed},
                                                                  {"EntryMode", t.EntryMode},
                                                                  {"ScrollSpeed", t.ScrollSpeed},
                                                                  {"ScrollInterval", t.ScrollInterval}};
        // Keyed by QByteArray so that lookup compares the characters; const char * keys would
        // compare addresses. A new default needs a line in both tables: a name found only in the
        // list above makes at() throw, and one found only here is never looked at. The zeros count
        // too, as PanelIndividual at 0 pins the unchosen half of the pair whose other half,
        // PanelAuto, is -1.
        const std::map<QByteArray, qint64> expected{{"UseSeiriNumAuto", 1},
                                                    {"SeiriNumColorOff", 0x008000},
                                                    {"SeiriNumColorOn1", 0x00C000},
                                                    {"SeiriNumColorOn2", 0x00C000},
                                                    {"PanelAuto", -1},
                                                    {"PanelIndividual", 0},
                                                    {"PanelOffBuiltIn", -1},
                                                    {"PanelOn1BuiltIn", -1},
                                                    {"PanelOn2BuiltIn", -1},
                                                    {"PanelOffUser", 0},
                                                    {"DegitBackColor", 0x808080},
                                                    {"DegitBaseForeColor", 0x969696},
                                                    {"DegitLitColor", 0x72D2F8},
                                                    {"ChimeiBackColor", 0x808080},
                                                    {"ChimeiForeColor", 0x00FFFF},
                                                    {"ChimeiTsugiwaColor", 0x00FFFF},
                                                    {"SndStepFixed", -1},
                                                    {"SndStepByColumn", 0},
                                                    {"SndStepSync", 0},
                                                    {"SndStepAsync", -1},
                                                    {"SndAnnFixed", -1},
                                                    {"SndAnnSync", -1},
                                                    {"SndAnnAsync", 0},
                                                    {"DateOnPrint", -1},
                                                    {"DateAtRouteSet", 0},
                                                    {"DateFixed", 0},
                                                    {"EntryMode", 0},
                                                    {"ScrollSpeed", 1},
                                                    {"ScrollInterval", 0}};
        // QVERIFY2 leaves the slot at the first mismatch and prints the member's name, so later
        // wrong defaults show up only once the first is put right.
        for (const auto &[name, value] : fields)
            QVERIFY2(value == expected.at(name), name);
    }

    // Guards the rule across members that the table of single defaults cannot express: changing
    // one button's default means changing its partner's as well.
    void shouldChooseExactlyOneButtonOfEachGroup()
    {
        const SettingsRecord r;
        const PanelInfo &p = r.panelInfo;
        const SoundInfo &s = r.soundInfo;
        const SeirikenInfo &k = r.seirikenInfo;
        // Each inner list holds the buttons that exclude one another. Some members, such as
        // PanelOn1User and SndAnnByFlag, are missing from the table of single defaults and are
        // checked only here, through their partner. Together with that table, the date group
        // settles which value means chosen: its defaults are -1, 0, 0, and only -1 occurs exactly
        // once.
        const std::vector<std::vector<Option>> groups{{p.PanelAuto, p.PanelIndividual},
                                                      {p.PanelOffBuiltIn, p.PanelOffUser},
                                                      {p.PanelOn1BuiltIn, p.PanelOn1User},
                                                      {p.PanelOn2BuiltIn, p.PanelOn2User},
                                                      {s.SndStepFixed, s.SndStepByColumn},
                                                      {s.SndStepSync, s.SndStepAsync},
                                                      {s.SndAnnFixed, s.SndAnnByFlag},
                                                      {s.SndAnnSync, s.SndAnnAsync},
                                                      {k.DateOnPrint, k.DateAtRouteSet, k.DateFixed}};
        // A count of 0 would mean a group with no button chosen, and 2 a group with two chosen at
        // once; both fail.
        for (const auto &g : groups)
            QCOMPARE(std::count(g.begin(), g.end(), kChosen), 1);
    }

    void shouldHoldFiftyCellEntriesAndSeventeenColours()
    {
        const SettingsRecord r;
        // CellCount and the length of DegitSetInfo are checked separately, so changing one without
        // the other fails here.
        QCOMPARE(r.CellCount, 50);
        QCOMPARE(r.DegitSetInfo.size(), size_t(50));
        QCOMPARE(r.CustColors.size(), size_t(17));
        // all_of is true for an empty range, so this check means something only because the size
        // was compared first and a wrong size has already ended the slot.
        QVERIFY(std::all_of(r.CustColors.begin(), r.CustColors.end(), [](Colour c) { return c == 0; }));
        // The commas in the braces sit inside the parentheses of all_of, so the preprocessor still
        // sees a single macro argument.
        QVERIFY(std::all_of(r.DegitSetInfo.begin(), r.DegitSetInfo.end(), [](const DegitSetEntry &e) {
            return e == DegitSetEntry{0, 0, 0};
        }));
    }
};

// Runs the slots under a QCoreApplication, without a GUI. The moc include after it is needed
// because a class with Q_OBJECT is declared in a .cpp file.
QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
