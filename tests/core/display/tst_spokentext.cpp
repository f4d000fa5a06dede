// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/spokentext.h"

#include <QTest>

using namespace carnea;

// Checks the Japanese phrases built for speech from what the display shows: fare cells,
// information digits, stop names and digit positions. For a fare cell, fareCellLabel first turns
// the cell number and its label into a spoken label, and spokenCellText then joins that with the
// shown value and a unit, or with the no-fare text when nothing is shown. The other tests call
// their helper directly with literal inputs, as the functions share no state here.
class TestSpokenText : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldNameAFareCellByItsLabel_data()
    {
        QTest::addColumn<int>("cell");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("name");
        QTest::newRow("a fare") << 1 << QStringLiteral("１") << QStringLiteral("170")
                                << QStringLiteral("整理券 1 170円");
        QTest::newRow("no fare") << 1 << QStringLiteral("１") << QString() << QStringLiteral("整理券 1 運賃なし");
        // The blanks that pad a shown value are dropped, so the unit follows the number directly.
        QTest::newRow("padded shown") << 12 << QStringLiteral("１２") << QStringLiteral("  90")
                                      << QStringLiteral("整理券 12 90円");
        QTest::newRow("leading zero label")
            << 3 << QStringLiteral("０３") << QStringLiteral("200") << QStringLiteral("整理券 3 200円");
        // The label wins over the cell number: cell 1 labelled ０ is spoken as 0.
        QTest::newRow("label zero") << 1 << QStringLiteral("０") << QStringLiteral("150")
                                    << QStringLiteral("整理券 0 150円");
        // A word label loses its inner space and stands without 整理券 before it.
        QTest::newRow("spread word") << 1 << QStringLiteral("な し") << QStringLiteral("150")
                                     << QStringLiteral("なし 150円");
        // Without a label the cell number is the fallback, here 7.
        QTest::newRow("empty label") << 7 << QString() << QStringLiteral("150") << QStringLiteral("整理券 7 150円");
    }
    void shouldNameAFareCellByItsLabel()
    {
        QFETCH(int, cell);
        QFETCH(QString, label);
        QFETCH(QString, shown);
        QFETCH(QString, name);
        QCOMPARE(spokenCellText(fareCellLabel(cell, label), shown, fareUnit(), noFareText()), name);
    }

    void shouldReadACellWithoutLabelAsItShows()
    {
        // With no label, unit or no-fare text, only the trimmed value is left, and an empty value
        // gives an empty text without stray spaces.
        QCOMPARE(spokenCellText(QString(), u" 12", QString(), QString()), QStringLiteral("12"));
        QCOMPARE(spokenCellText(QString(), u"", QString(), QString()), QString());
        // An information digit under a label: no unit.
        QCOMPARE(spokenCellText(QStringLiteral("整理券 5"), u"12", QString(), QString()),
                 QStringLiteral("整理券 5 12"));
        QCOMPARE(spokenCellText(QStringLiteral("整理券 5"), u"", QString(), QString()), QStringLiteral("整理券 5"));
    }

    void shouldPutThePrefixBeforeTheStopName()
    {
        QCOMPARE(spokenStopName(QStringLiteral("市役所前"), true), QStringLiteral("次は 市役所前"));
        QCOMPARE(spokenStopName(QStringLiteral("市役所前"), false), QStringLiteral("市役所前"));
        // An empty name must not leave the prefix standing alone.
        QCOMPARE(spokenStopName(QString(), true), QString());
    }

    void shouldNameEveryDigitList()
    {
        // The index counts from 0 but the spoken position from 1, so 4 becomes 5桁目.
        QCOMPARE(digitListName(true, 0), QStringLiteral("系統 1桁目"));
        QCOMPARE(digitListName(true, 4), QStringLiteral("系統 5桁目"));
        QCOMPARE(digitListName(false, 2), QStringLiteral("区間 3桁目"));
    }
};

QTEST_GUILESS_MAIN(TestSpokenText)
#include "tst_spokentext.moc"
