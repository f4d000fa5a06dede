// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the operator's entry: keypad, digit lists, section and route number.
#include "core/fare/routeentry.h"

#include <QTest>

using namespace carnea;

// Qt Test runs keypad() once for each row of keypad_data() and section() once for each row of
// section_data(); lists() has no table and checks fixed arrays.
class TestRouteEntry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void keypad_data()
    {
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QString>("route");
        QTest::addColumn<QString>("section");
        // Until key 10 (系統) is pressed, digits land in the section: 1, 2 gives section "12" and no
        // route.
        QTest::newRow("digits go to the section at first") << QList<int>{1, 2} << QString() << QStringLiteral("12");
        QTest::newRow("route after 系統") << QList<int>{10, 0, 1, 2} << QStringLiteral("012") << QString();
        QTest::newRow("sixth route digit ignored")
            << QList<int>{10, 1, 2, 3, 4, 5, 6} << QStringLiteral("12345") << QString();
        QTest::newRow("fourth section digit ignored") << QList<int>{9, 9, 9, 9} << QString() << QStringLiteral("999");
        // Key 11 (区間) leaves the route alone: 7 stays there and 3 starts the section.
        QTest::newRow("区間 clears the section and takes the digits")
            << QList<int>{10, 7, 11, 3} << QStringLiteral("7") << QStringLiteral("3");
        QTest::newRow("系統 clears the route") << QList<int>{10, 4, 4, 10, 5} << QStringLiteral("5") << QString();
        QTest::newRow("区間 clears an existing section") << QList<int>{5, 11} << QString() << QString();
    }
    void keypad()
    {
        QFETCH(QList<int>, keys);
        QFETCH(QString, route);
        QFETCH(QString, section);
        // A fresh entry per row, so no digit or chosen field carries over from the row before.
        KeypadEntry k;
        for (int key : keys)
            k.press(key);
        QCOMPARE(k.routeLabel, route);
        QCOMPARE(k.sectionLabel, section);
    }

    void section_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("section");
        // Text that is empty or all zeros falls back to section 1, and 999 is cut to 300.
        QTest::newRow("empty") << QString() << 1;
        QTest::newRow("000") << QStringLiteral("000") << 1;
        QTest::newRow("005") << QStringLiteral("005") << 5;
        QTest::newRow("300") << QStringLiteral("300") << 300;
        QTest::newRow("999") << QStringLiteral("999") << 300;
    }
    void section()
    {
        QFETCH(QString, text);
        QFETCH(int, section);
        QCOMPARE(sectionFromText(text), section);
    }

    void lists()
    {
        const int route[] = {0, 0, 0, 1, 2};
        QCOMPARE(joinListDigits(route), QStringLiteral("00012"));
        // joinListDigits() keeps leading zeros, "00012"; routeNumberText() drops them, "12".
        QCOMPARE(routeNumberText(joinListDigits(route)), QStringLiteral("12"));
        const int none[] = {-1, -1, -1, -1, -1};
        QCOMPARE(joinListDigits(none), QString());
        QCOMPARE(routeNumberText(QString()), QStringLiteral("0"));
        // -1 adds no character wherever it stands, so -1, 3, -1 gives "3".
        const int gap[] = {-1, 3, -1};
        QCOMPARE(joinListDigits(gap), QStringLiteral("3"));
    }
};

QTEST_GUILESS_MAIN(TestRouteEntry)
#include "tst_routeentry.moc"
