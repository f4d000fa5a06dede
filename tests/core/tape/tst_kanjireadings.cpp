// SPDX-License-Identifier: GPL-3.0-or-later
// Readings of single kanji: the kun reading for a kanji standing alone, the
// on reading in a compound, the other one where a kanji has only that; the
// table built into the program.

#include "core/tape/kanjireadings.h"

#include <QTest>

using namespace carnea;

namespace {

// 原 has both readings, 俣 only a kun reading, 岱 only an on reading; 𠮷
// lies outside the Basic Multilingual Plane; the last lines are broken.
const QByteArray kData = QStringLiteral("# test data\n"
                                        "原\tハラ\tゲン\n"
                                        "俣\tマタ\t\n"
                                        "岱\t\tタイ\n"
                                        "𠮷\tヨイ\tキチ\n"
                                        "山\tヤマ\n"
                                        "川川\tカワ\tセン\n")
                             .toUtf8();

} // namespace

class TestKanjiReadings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReadAKanjiAsItStands_data();
    void shouldReadAKanjiAsItStands();
    void shouldSkipBrokenLines();
    void shouldHoldTheKanjiTheDictionariesMiss_data();
    void shouldHoldTheKanjiTheDictionariesMiss();
};

void TestKanjiReadings::shouldReadAKanjiAsItStands_data()
{
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<bool>("alone");
    QTest::addColumn<QString>("kana");
    QTest::newRow("alone: kun") << QStringLiteral("原") << true << QStringLiteral("ハラ");
    QTest::newRow("in a compound: on") << QStringLiteral("原") << false << QStringLiteral("ゲン");
    QTest::newRow("no on: kun in a compound") << QStringLiteral("俣") << false << QStringLiteral("マタ");
    QTest::newRow("no kun: on alone") << QStringLiteral("岱") << true << QStringLiteral("タイ");
    QTest::newRow("beyond the BMP") << QStringLiteral("𠮷") << false << QStringLiteral("キチ");
    QTest::newRow("not in the table") << QStringLiteral("峙") << true << QString();
}

void TestKanjiReadings::shouldReadAKanjiAsItStands()
{
    QFETCH(QString, kanji);
    QFETCH(bool, alone);
    QFETCH(QString, kana);
    const KanjiReadings table = KanjiReadings::parse(kData);
    QCOMPARE(table.reading(kanji.toUcs4().front(), alone), kana);
}

void TestKanjiReadings::shouldSkipBrokenLines()
{
    const KanjiReadings table = KanjiReadings::parse(kData);
    QCOMPARE(table.size(), 4);
    QCOMPARE(table.reading(U'山', true), QString());
}

void TestKanjiReadings::shouldHoldTheKanjiTheDictionariesMiss_data()
{
    QTest::addColumn<QString>("kanji");
    QTest::addColumn<QString>("kun");
    QTest::addColumn<QString>("on");
    QTest::newRow("峙") << QStringLiteral("峙") << QStringLiteral("ソバダツ") << QStringLiteral("ジ");
    QTest::newRow("掫") << QStringLiteral("掫") << QStringLiteral("マモル") << QStringLiteral("ソウ");
    QTest::newRow("俣, kun only") << QStringLiteral("俣") << QStringLiteral("マタ") << QStringLiteral("マタ");
    QTest::newRow("𠮷, by its variant 吉") << QStringLiteral("𠮷") << QStringLiteral("ヨイ") << QStringLiteral("キチ");
}

void TestKanjiReadings::shouldHoldTheKanjiTheDictionariesMiss()
{
    QFETCH(QString, kanji);
    QFETCH(QString, kun);
    QFETCH(QString, on);
    const KanjiReadings &table = KanjiReadings::builtIn();
    QVERIFY(table.size() > 10000);
    QCOMPARE(table.reading(kanji.toUcs4().front(), true), kun);
    QCOMPARE(table.reading(kanji.toUcs4().front(), false), on);
}

QTEST_GUILESS_MAIN(TestKanjiReadings)
#include "tst_kanjireadings.moc"
