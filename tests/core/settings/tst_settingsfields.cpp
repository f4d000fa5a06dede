// SPDX-License-Identifier: GPL-3.0-or-later
// The declared settings list: its order and sizes give the settings file's
// layout, its defaults are the record's, and typed access by index reaches
// the same member as the record's name.
#include "core/settings/settingsfields.h"
#include "core/settings/settingsrecord.h"
#include "core/settings/settingsstore.h"

#include <QSignalSpy>
#include <QTest>

#include <numeric>

using namespace carnea;

// Compares the table of settings fields with the record it describes, and then tests the store
// that wraps such a record. The field index ties everything together: settingsField gives its
// description, findSettingsField turns a name into it, the number and text functions use it to
// reach a record member, and SettingsStore sends it with its change signal. Each test that needs a
// record or a store makes its own, so the tests do not depend on their order.
class TestSettingsFields : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Bytes of each item with every text empty, and where it starts.
    void shouldLayOutTheItemsIn548Bytes()
    {
        // One size for each of the eleven items. Adding them up gives the starts: item 2 begins at
        // 4, item 3 at 4 + 40 = 44, item 4 at 76, and the last at 248, which with its 300 bytes
        // ends at 548.
        const QList<int> expectedBytes{4, 40, 32, 22, 38, 12, 22, 8, 68, 2, 300};
        QList<int> bytes(11, 0);
        int texts = 0;
        int lastItem = 1;
        for (int i = 0; i < kSettingsFieldCount; ++i) {
            const SettingsField &f = settingsField(i);
            // Items are numbered from 1. Starting lastItem at 1 also catches an item 0 before it
            // would index the list at -1 below.
            QVERIFY2(f.item >= lastItem, qPrintable(f.name)); // items never go back
            lastItem = f.item;
            bytes[f.item - 1] += f.byteSize();
            texts += f.isText() ? 1 : 0;
        }
        QCOMPARE(bytes, expectedBytes);
        QCOMPARE(std::accumulate(bytes.begin(), bytes.end(), 0), 548);
        QCOMPARE(texts, 17);
    }

    void shouldFindFieldsByName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("index");
        QTest::addColumn<int>("entries");
        QTest::newRow("first") << "FareDataDir" << int(Field::FareDataDir) << 0;
        QTest::newRow("style list") << "SeiriNumStyle" << int(Field::SeiriNumStyle) << 12;
        QTest::newRow("column list") << "InfoColumnNo" << int(Field::InfoColumnNo) << 150;
        QTest::newRow("font list") << "ChimeiFontMode" << int(Field::ChimeiFontMode) << 5;
        QTest::newRow("prefix list") << "ChimeiTsugiwaMode" << int(Field::ChimeiTsugiwaMode) << 3;
        QTest::newRow("after the step sound") << "SndStepColumn" << int(Field::SndStepColumn) << 150;
        QTest::newRow("date") << "FixedDate" << int(Field::FixedDate) << 0;
        QTest::newRow("panel bar") << "ScrollSpeed" << int(Field::ScrollSpeed) << 0;
        // The helpers return an int already, unlike the Field values, which need a cast to fit the
        // column.
        QTest::newRow("colour 16") << "CustColors(16)" << custColorField(16) << 0;
        QTest::newRow("count") << "CellCount" << int(Field::CellCount) << 0;
        // Cells count from 1, but the second argument, the member within the cell, counts from 0:
        // 2 is FillZero here, and 1 is ZeroMode further down.
        QTest::newRow("cell 50") << "DegitSetInfo(50).FillZero" << degitSetField(50, 2) << 0;
    }
    void shouldFindFieldsByName()
    {
        QFETCH(QString, name);
        QFETCH(int, index);
        QFETCH(int, entries);
        // Goes both ways, from name to index and from index to name, so a field whose name is
        // repeated or misplaced in the table shows up.
        QCOMPARE(findSettingsField(name), index);
        QCOMPARE(settingsField(index).name, name);
        QCOMPARE(settingsField(index).listEntries, entries);
        QCOMPARE(findSettingsField(u"NoSuchField"), -1);
    }

    // Every field's declared default is what a new record holds.
    void shouldMakeRecordsWithTheDeclaredDefaults()
    {
        const SettingsRecord r;
        for (int i = 0; i < kSettingsFieldCount; ++i) {
            const SettingsField &f = settingsField(i);
            if (f.isText()) {
                // The start date is no fixed text, so it is asked for at run time; the other text
                // fields begin empty.
                const QString expected = f.defaultText == TextDefault::StartDate ? programStartDateText() : QString();
                QVERIFY2(textOf(r, i) == expected, qPrintable(f.name));
            } else {
                // QVERIFY2 is used in place of QCOMPARE so that a failure names the field, which a
                // loop over the whole table would otherwise hide.
                QVERIFY2(numberOf(r, i) == f.defaultNumber, qPrintable(f.name));
            }
        }
        QCOMPARE(settingsField(Field::CellCount).defaultNumber, 50);
        QCOMPARE(settingsField(Field::FixedDate).defaultText, TextDefault::StartDate);
    }

    void shouldReachTheRecordMemberByIndex()
    {
        SettingsRecord r;
        setNumber(r, Field::SeiriNumColorOn2, 0x123456);
        setNumber(r, Field::ChimeiTsugiwaMode, 2);
        // Too large for 16 bits, so reading it back unchanged shows that this member is wider.
        setNumber(r, Field::ScrollInterval, 70000);
        setNumber(r, custColorField(3), 0xFFFFFF);
        setNumber(r, degitSetField(7, 1), 2);
        setText(r, Field::SndAnnFile3, QStringLiteral("三.wav"));
        QCOMPARE(r.panelInfo.SeiriNumColorOn2, 0x123456u);
        QCOMPARE(r.chimeiInfo.ChimeiTsugiwaMode, 2);
        QCOMPARE(r.ctrlDataInfo.ScrollInterval, 70000);
        // A colour keeps its number as array index, while cell 7 below is found at index 6.
        QCOMPARE(r.CustColors[3], 0xFFFFFFu);
        QCOMPARE(r.DegitSetInfo[6].ZeroMode, 2);
        // The neighbouring member still has its default, so the write reached ZeroMode alone.
        QCOMPARE(r.DegitSetInfo[6].Shift, 0);
        QCOMPARE(r.soundInfo.SndAnnFile3, QStringLiteral("三.wav"));
        // A 16-bit field keeps 16 bits; a colour reads back unsigned.
        setNumber(r, Field::EntryMode, 0x1FFFF);
        // The low 16 bits of 0x1FFFF are 0xFFFF, which a signed 16-bit member reads as -1.
        QCOMPARE(numberOf(r, Field::EntryMode), -1);
        setNumber(r, Field::DegitLitColor, 0xFFFFFFFFLL);
        // As a signed 32-bit number this would come back as -1 and not as 4294967295.
        QCOMPARE(numberOf(r, Field::DegitLitColor), 0xFFFFFFFFLL);
    }

    void shouldAcceptOnlyWhatAControlHolds_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<qint64>("value");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("list none") << int(Field::SeiriNumStyle) << qint64(-1) << true;
        // The list has 12 entries, numbered 0 to 11, and -1 stands for no choice. The accepted
        // range is therefore -1 to 11, and both neighbours, 12 and -2, are refused.
        QTest::newRow("list last") << int(Field::SeiriNumStyle) << qint64(11) << true;
        QTest::newRow("list beyond") << int(Field::SeiriNumStyle) << qint64(12) << false;
        QTest::newRow("list below none") << int(Field::SeiriNumStyle) << qint64(-2) << false;
        QTest::newRow("check 2") << int(Field::UseSeiriNumAuto) << qint64(2) << false;
        // The lower limit depends on the kind of field: an option takes -1, and the plain number
        // in the next row goes far below zero.
        QTest::newRow("option -1") << int(Field::PanelAuto) << qint64(-1) << true;
        QTest::newRow("int32") << int(Field::CtlLeft) << qint64(-5000) << true;
    }
    void shouldAcceptOnlyWhatAControlHolds()
    {
        QFETCH(int, field);
        QFETCH(qint64, value);
        QFETCH(bool, accepted);
        QCOMPARE(settingsField(field).accepts(value), accepted);
    }

    void shouldSignalOnlyChanges()
    {
        SettingsStore store;
        // The spies have to be connected before the first change, since they record only what is
        // sent afterwards.
        QSignalSpy changed(&store, &SettingsStore::fieldChanged);
        QSignalSpy replaced(&store, &SettingsStore::replaced);
        QVERIFY(store.set(Field::ChimeiFontBold, 1));
        // Setting the value already held returns false and sends nothing, so the four calls here
        // lead to two signals.
        QVERIFY(!store.set(Field::ChimeiFontBold, 1));
        QVERIFY(store.setText(Field::FareDataDir, QStringLiteral("/data")));
        QVERIFY(!store.setText(Field::FareDataDir, QStringLiteral("/data")));
        QCOMPARE(changed.size(), 2);
        QCOMPARE(changed.at(0).at(0).toInt(), int(Field::ChimeiFontBold));
        QCOMPARE(changed.at(1).at(0).toInt(), int(Field::FareDataDir));
        QCOMPARE(store.record().chimeiInfo.ChimeiFontBold, 1);

        SettingsRecord other;
        other.soundInfo.SndReset = QStringLiteral("r.wav");
        store.replace(other);
        QCOMPARE(replaced.size(), 1);
        // Replacing the record changes several fields, yet fieldChanged stays at 2. A listener
        // that follows single fields must also handle replaced and read everything again.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(store.record().soundInfo.SndReset, QStringLiteral("r.wav"));
        // The whole record is exchanged, not merged: the 1 set earlier gives way to the default in
        // the new record.
        QCOMPARE(store.record().chimeiInfo.ChimeiFontBold, 0);
    }
};

QTEST_GUILESS_MAIN(TestSettingsFields)
#include "tst_settingsfields.moc"
