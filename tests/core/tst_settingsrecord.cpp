// Defaults of the settings record that other features rely on before any
// settings file is loaded.
#include "core/settingsrecord.h"

#include <QTest>

using namespace carnea;

// Every test looks at a freshly built SettingsRecord, so what is checked comes from its
// initialisers and constructor alone.
class TestSettingsRecord : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The value is -1 rather than 0, so code that uses these modes must expect a negative value
    // until a choice is made.
    void shouldStartWithNoStopNameListChosen()
    {
        const SettingsRecord r;
        QCOMPARE(r.chimeiInfo.ChimeiFontMode, -1);
        QCOMPARE(r.chimeiInfo.ChimeiTsugiwaMode, -1);
        QCOMPARE(r.chimeiInfo.ChimeiTsugiwaFontMode, -1);
    }

    // The default is worked out when the record is built, not a constant. It always has ten
    // characters, with month and day padded to two digits, and a second record built the same day
    // holds the same text.
    void shouldFixTheDateOfTheStartDay()
    {
        const SettingsRecord r;
        QCOMPARE(r.seirikenInfo.FixedDate, QDate::currentDate().toString(QStringLiteral("yyyy/MM/dd")));
        QCOMPARE(r.seirikenInfo.FixedDate.size(), 10);
        QCOMPARE(SettingsRecord().seirikenInfo.FixedDate, r.seirikenInfo.FixedDate);
    }

    // Each inner list is one group of buttons that exclude each other. Counting kChosen catches
    // both a group with no default and one with two; a new group has to be added here to be
    // covered.
    void shouldChooseExactlyOneButtonOfEachGroup()
    {
        const SettingsRecord r;
        const PanelInfo &p = r.panelInfo;
        const SoundInfo &s = r.soundInfo;
        const SeirikenInfo &k = r.seirikenInfo;
        const std::vector<std::vector<Option>> groups{
            {p.PanelAuto, p.PanelIndividual},       {p.PanelOffBuiltIn, p.PanelOffUser},
            {p.PanelOn1BuiltIn, p.PanelOn1User},    {p.PanelOn2BuiltIn, p.PanelOn2User},
            {s.SndStepFixed, s.SndStepByColumn},    {s.SndStepSync, s.SndStepAsync},
            {s.SndAnnFixed, s.SndAnnByFlag},        {s.SndAnnSync, s.SndAnnAsync},
            {k.DateOnPrint, k.DateAtRouteSet, k.DateFixed}};
        for (const auto &g : groups)
            QCOMPARE(std::count(g.begin(), g.end(), kChosen), 1);
    }

    // Checks the sizes first, then that every entry is zero, since all_of would also hold for an
    // empty container.
    void shouldHoldFiftyCellEntriesAndSeventeenColours()
    {
        const SettingsRecord r;
        QCOMPARE(r.CellCount, 50);
        QCOMPARE(r.DegitSetInfo.size(), size_t(50));
        QCOMPARE(r.CustColors.size(), size_t(17));
        QVERIFY(std::all_of(r.CustColors.begin(), r.CustColors.end(), [](Colour c) { return c == 0; }));
        QVERIFY(std::all_of(r.DegitSetInfo.begin(), r.DegitSetInfo.end(),
                            [](const DegitSetEntry &e) { return e == DegitSetEntry{0, 0, 0}; }));
    }
};

QTEST_GUILESS_MAIN(TestSettingsRecord)
#include "tst_settingsrecord.moc"
