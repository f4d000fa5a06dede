// SPDX-License-Identifier: GPL-3.0-or-later
// Town readings by area: a municipality's own towns, a prefecture's by most
// towns, the whole country's only where the reading is one; areas as Japan
// Post writes them; the area of a route guessed from its stop names.

#include "core/tape/placenames.h"

#include <QTest>
#include <QtEndian>

#include <cstring>

using namespace carnea;

namespace {

// Two prefectures; 本町 is read three ways, 高砂 one way.
const QByteArray kData = QStringLiteral("# test data\n"
                                        "P\t北海道\tホッカイドウ\n"
                                        "M\t室蘭市\tムロランシ\n"
                                        "室蘭市\tムロランシ\n"
                                        "室蘭\tムロラン\n"
                                        "本町\tホンチョウ\n"
                                        "高砂町\tタカサゴチョウ\n"
                                        "高砂\tタカサゴ\n"
                                        "M\t札幌市中央区\tサッポロシチュウオウク\n"
                                        "本町\tホンマチ\n"
                                        "M\t小樽市\tオタルシ\n"
                                        "本町\tホンマチ\n"
                                        "M\t余市郡余市町\tヨイチグンヨイチチョウ\n"
                                        "余市\tヨイチ\n"
                                        "黒川町\tクロカワチョウ\n"
                                        "P\t秋田県\tアキタケン\n"
                                        "M\t秋田市\tアキタシ\n"
                                        "本町\tモトマチ\n"
                                        "新屋日吉町\tアラヤヒヨシマチ\n"
                                        "新屋\tアラヤ\n"
                                        "勝平\tカツヒラ\n")
                             .toUtf8();

} // namespace

class TestPlaceNames : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReadTownsAsTheAreaDoes_data();
    void shouldReadTownsAsTheAreaDoes();
    void shouldTakeTheLongestTownThatEndsAWord();
    void shouldWriteAreasAsJapanPostDoes_data();
    void shouldWriteAreasAsJapanPostDoes();
    void shouldGuessTheAreaOfARoute_data();
    void shouldGuessTheAreaOfARoute();
    void shouldRefuseAreasDataCut();
    void shouldReadAreasDataWithBadNamesAsNone();
    void shouldCarryTheBuiltInData();
};

void TestPlaceNames::shouldReadTownsAsTheAreaDoes_data()
{
    QTest::addColumn<QString>("area");
    QTest::addColumn<QString>("town");
    QTest::addColumn<QString>("kana");

    QTest::newRow("municipality") << QStringLiteral("北海道室蘭市") << QStringLiteral("本町")
                                  << QStringLiteral("ホンチョウ");
    QTest::newRow("prefecture, most towns")
        << QStringLiteral("北海道") << QStringLiteral("本町") << QStringLiteral("ホンマチ");
    QTest::newRow("other prefecture") << QStringLiteral("秋田県") << QStringLiteral("本町")
                                      << QStringLiteral("モトマチ");
    QTest::newRow("no area, read three ways") << QString() << QStringLiteral("本町") << QString();
    QTest::newRow("no area, read one way") << QString() << QStringLiteral("高砂") << QStringLiteral("タカサゴ");
    QTest::newRow("municipality without its kind")
        << QStringLiteral("北海道") << QStringLiteral("室蘭") << QStringLiteral("ムロラン");
    QTest::newRow("a city takes its wards")
        << QStringLiteral("北海道札幌市") << QStringLiteral("本町") << QStringLiteral("ホンマチ");
    QTest::newRow("unknown municipality: the prefecture")
        << QStringLiteral("北海道夕張市") << QStringLiteral("本町") << QStringLiteral("ホンマチ");
}

void TestPlaceNames::shouldReadTownsAsTheAreaDoes()
{
    QFETCH(QString, area);
    QFETCH(QString, town);
    QFETCH(QString, kana);
    const PlaceNames names = PlaceNames::parse(kData);
    const PlaceNameTable table = names.table(area);
    QCOMPARE(table.kanaOf(town), kana);
    const FixedReading r = table.match(town + QStringLiteral("一丁目"), 0);
    QCOMPARE(r.kana, kana);
    QCOMPARE(r.length, kana.isEmpty() ? 0 : town.size());
}

void TestPlaceNames::shouldTakeTheLongestTownThatEndsAWord()
{
    const PlaceNameTable table = PlaceNames::parse(kData).table(QStringLiteral("秋田県秋田市"));
    const QString name = QStringLiteral("新屋日吉町");
    QCOMPARE(table.match(name, 0).kana, QStringLiteral("アラヤヒヨシマチ"));
    // Where the words end after 新屋 only, the shorter town is taken.
    QList<bool> ends(name.size() + 1, false);
    ends[2] = true;
    QCOMPARE(table.match(name, 0, &ends).kana, QStringLiteral("アラヤ"));
    // One character is never a town.
    QCOMPARE(table.match(QStringLiteral("東"), 0).length, 0);
}

void TestPlaceNames::shouldWriteAreasAsJapanPostDoes_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("area");
    QTest::newRow("an address") << QStringLiteral("北海道室蘭市中央町1丁目") << QStringLiteral("北海道室蘭市");
    QTest::newRow("a prefecture") << QStringLiteral("秋田県") << QStringLiteral("秋田県");
    QTest::newRow("a ward") << QStringLiteral("北海道札幌市中央区北1条") << QStringLiteral("北海道札幌市中央区");
    QTest::newRow("a city of wards") << QStringLiteral("北海道札幌市") << QStringLiteral("北海道札幌市");
    QTest::newRow("no such municipality") << QStringLiteral("北海道夕張市") << QStringLiteral("北海道");
    QTest::newRow("no prefecture") << QStringLiteral("室蘭市") << QString();
}

void TestPlaceNames::shouldWriteAreasAsJapanPostDoes()
{
    QFETCH(QString, text);
    QFETCH(QString, area);
    QCOMPARE(PlaceNames::parse(kData).normalArea(text), area);
    // The areas alone, read in place, write them the same.
    const QByteArray areas = PlaceNames::parse(kData).areasData();
    QCOMPARE(PlaceNames::fromAreasData(areas).normalArea(text), area);
}

void TestPlaceNames::shouldGuessTheAreaOfARoute_data()
{
    QTest::addColumn<QStringList>("names");
    QTest::addColumn<QString>("area");
    QTest::newRow("a municipality stands out")
        << QStringList{QStringLiteral("新屋日吉町"), QStringLiteral("勝平交番前"), QStringLiteral("新屋駅前"),
                       QStringLiteral("市民病院前")}
        << QStringLiteral("秋田県秋田市");
    // 本町 is in three municipalities of 北海道: the prefecture only.
    QTest::newRow("only a prefecture stands out")
        << QStringList{QStringLiteral("本町"), QStringLiteral("本町二丁目"), QStringLiteral("余市駅前"),
                       QStringLiteral("高砂")}
        << QStringLiteral("北海道");
    // Too few names that are towns: nothing is guessed.
    QTest::newRow("too few towns") << QStringList{QStringLiteral("高砂"), QStringLiteral("市民病院前")} << QString();
}

void TestPlaceNames::shouldGuessTheAreaOfARoute()
{
    QFETCH(QStringList, names);
    QFETCH(QString, area);
    QCOMPARE(PlaceNames::parse(kData).guessArea(names), area);
    // The areas and town names alone, read in place, guess the same.
    const QByteArray areas = PlaceNames::parse(kData).areasData();
    QCOMPARE(PlaceNames::fromAreasData(areas).guessArea(names), area);
}

void TestPlaceNames::shouldRefuseAreasDataCut()
{
    const QByteArray areas = PlaceNames::parse(kData).areasData();
    QCOMPARE(PlaceNames::fromAreasData(areas).prefectures().size(), 2);
    for (const qsizetype size : {qsizetype(0), qsizetype(10), areas.size() / 2, areas.size() - 1})
        QVERIFY(PlaceNames::fromAreasData(QByteArrayView(areas).first(size)).prefectures().isEmpty());
}

void TestPlaceNames::shouldReadAreasDataWithBadNamesAsNone()
{
    const QByteArray areas = PlaceNames::parse(kData).areasData();
    const QStringList names{QStringLiteral("新屋日吉町"), QStringLiteral("勝平交番前"), QStringLiteral("新屋駅前"),
                            QStringLiteral("市民病院前")};
    QCOMPARE(PlaceNames::fromAreasData(areas).guessArea(names), QStringLiteral("秋田県秋田市"));
    // The head: "CPA1", prefectures, municipalities, names, their
    // municipalities, the text's size; then 16 bytes a prefecture and 12 a
    // municipality before the names' places (8 bytes a name, and the pair
    // that closes them), then 2 bytes a municipality of a name.
    const auto u32 = [&](qsizetype at) { return qFromLittleEndian<quint32>(areas.constData() + at); };
    const qsizetype namesAt = 24 + 16 * u32(4) + 12 * u32(8);
    const qsizetype refsAt = namesAt + 8 * (u32(12) + 1);
    // Every other name and its municipalities placed far past the data, the
    // closing pair as it was: so the names between them run past the end,
    // and are read as none; nothing outside the data is read.
    QByteArray bad = areas;
    for (quint32 i = 0; i < u32(12); ++i) {
        const quint32 at = i % 2 == 0 ? 0 : 0x7FFFFFFF;
        qToLittleEndian<quint32>(at, bad.data() + namesAt + 8 * i);
        qToLittleEndian<quint32>(at, bad.data() + namesAt + 8 * i + 4);
    }
    std::memset(bad.data() + refsAt, 0xFF, size_t(2 * u32(16)));
    const PlaceNames read = PlaceNames::fromAreasData(bad);
    QCOMPARE(read.prefectures().size(), 2);
    QCOMPARE(read.guessArea(names), QString());
    QCOMPARE(read.normalArea(QStringLiteral("秋田県秋田市新屋日吉町")), QStringLiteral("秋田県秋田市"));
    // Only the municipality numbers out of bounds: no town has one.
    bad = areas;
    std::memset(bad.data() + refsAt, 0xFF, size_t(2 * u32(16)));
    QCOMPARE(PlaceNames::fromAreasData(bad).guessArea(names), QString());
}

void TestPlaceNames::shouldCarryTheBuiltInData()
{
    const PlaceNames &names = PlaceNames::builtIn();
    QCOMPARE(names.prefectures().size(), 47);
    QVERIFY(names.townCount() > 100000);
    QCOMPARE(names.normalArea(QStringLiteral("北海道室蘭市")), QStringLiteral("北海道室蘭市"));
    QCOMPARE(names.table(QStringLiteral("秋田県秋田市")).kanaOf(QStringLiteral("新屋日吉町")),
             QStringLiteral("アラヤヒヨシマチ"));
}

QTEST_GUILESS_MAIN(TestPlaceNames)
#include "tst_placenames.moc"
