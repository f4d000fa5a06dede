// SPDX-License-Identifier: GPL-3.0-or-later
// The stop-name layout: where each piece of a name lands, how wide the strip
// grows and when a name scrolls.

#include "core/display/chimeilayout.h"

#include <QList>
#include <QTest>

using namespace carnea;

// Checks the stop-name layout through two entries: chimeiLayout given a byte count, and
// chimeiPieces, which first cuts a name into pieces and hands them to chimeiLayout. A full-width
// character counts as two bytes and a half-width one as one, and a cell takes one piece of up to
// two bytes. Qt Test calls a slot ending in _data first and then runs the slot of the same name
// once for each row it added, so the columns fetched must match the columns added by name and
// type. The tests share no state.
class TestChimeiLayout : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldPlaceEveryPiece_data();
    void shouldPlaceEveryPiece();
    void shouldDrawBothPiecesOfThreeBytesInOneCell();
    void shouldKeepLoneHalfWidthCharacterOverPrefix();
    void shouldCountOddNamesByWholePieces_data();
    void shouldCountOddNamesByWholePieces();
    void shouldLayOutNothingForEmptyText();
    void shouldCutNamesAtCharacterBoundaries_data();
    void shouldCutNamesAtCharacterBoundaries();
    void shouldLayOutNamesOfOneWidthAsByBytes_data();
    void shouldLayOutNamesOfOneWidthAsByBytes();
};

// Lists names by even byte counts, plus the single byte, where h is the number of two-byte pieces.
// The panel is 432 wide and a cell 54, so eight cells fill it; shorter names are spread out,
// longer ones keep a step of 54 and widen the strip.
void TestChimeiLayout::shouldPlaceEveryPiece_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<QList<int>>("cells");
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<bool>("scrolls");

    // h = 0 is a single half-width character.
    QTest::newRow("h0") << 1 << false << QList<int>{0} << 1 << 432 << false;
    // One piece has no step to show: it stands in the middle, and 188 rather than 189 is the exact
    // value expected.
    QTest::newRow("h1") << 2 << false << QList<int>{188} << 2 << 432 << false;
    // Start 81 and step 216 give 81 and 297; the last cell ends at 351, which leaves 81 free on
    // the right as on the left.
    QTest::newRow("h2") << 4 << false << QList<int>{81, 297} << 4 << 432 << false;
    QTest::newRow("h3") << 6 << false << QList<int>{54, 189, 324} << 6 << 432 << false;
    QTest::newRow("h4") << 8 << false << QList<int>{27, 135, 243, 351} << 8 << 432 << false;
    QTest::newRow("h5") << 10 << false << QList<int>{27, 108, 189, 270, 351} << 10 << 432 << false;
    // From six pieces on the name starts at the left edge, and the step alone shrinks: 75 here, 62
    // for seven, 54 for eight, where the cells touch.
    QTest::newRow("h6") << 12 << false << QList<int>{0, 75, 150, 225, 300, 375} << 12 << 432 << false;
    QTest::newRow("h7") << 14 << false << QList<int>{0, 62, 124, 186, 248, 310, 372} << 14 << 432 << false;
    QTest::newRow("h8 fills the panel") << 16 << false << QList<int>{0, 54, 108, 162, 216, 270, 324, 378} << 16 << 432
                                        << false;
    // The ninth cell starts at 432, just past the panel, so the strip grows to 9 * 54 = 486 and
    // the name scrolls.
    QTest::newRow("h9 scrolls") << 18 << false << QList<int>{0, 54, 108, 162, 216, 270, 324, 378, 432} << 18 << 486
                                << true;

    QTest::newRow("prefix h0") << 1 << true << QList<int>{0} << 1 << 432 << false;
    // The prefix takes the first two cells, 0 to 108, and adds 4 to the count: 2 + 4 = 6. The name
    // is spread over what remains, so one piece lands at 242 instead of 188.
    QTest::newRow("prefix h1") << 2 << true << QList<int>{242} << 6 << 432 << false;
    QTest::newRow("prefix h2") << 4 << true << QList<int>{162, 324} << 8 << 432 << false;
    QTest::newRow("prefix h3") << 6 << true << QList<int>{135, 243, 351} << 10 << 432 << false;
    // Start 135 and step 71 give 135, 206, 277 and 348; the starts and steps are a table of their
    // own and not the unprefixed ones moved to the right.
    QTest::newRow("prefix h4") << 8 << true << QList<int>{135, 206, 277, 348} << 12 << 432 << false;
    QTest::newRow("prefix h5") << 10 << true << QList<int>{108, 175, 242, 309, 376} << 14 << 432 << false;
    QTest::newRow("prefix h6 fills the panel")
        << 12 << true << QList<int>{108, 162, 216, 270, 324, 378} << 16 << 432 << false;
    // With the prefix the name scrolls two pieces earlier: 14 + 4 = 18 half cells of 27 make a
    // strip of 486.
    QTest::newRow("prefix h7 scrolls") << 14 << true << QList<int>{108, 162, 216, 270, 324, 378, 432} << 18 << 486
                                       << true;
    QTest::newRow("prefix h8") << 16 << true << QList<int>{108, 162, 216, 270, 324, 378, 432, 486} << 20 << 540 << true;
    QTest::newRow("prefix h9") << 18 << true << QList<int>{108, 162, 216, 270, 324, 378, 432, 486, 540} << 22 << 594
                               << true;
}

void TestChimeiLayout::shouldPlaceEveryPiece()
{
    QFETCH(int, bytes);
    QFETCH(bool, prefix);
    QFETCH(QList<int>, cells);
    QFETCH(int, count);
    QFETCH(int, stripWidth);
    QFETCH(bool, scrolls);

    const ChimeiLayout layout = chimeiLayout(bytes, prefix);
    // Pieces are numbered from 1 and lastPiece() is itself a valid number, hence the loop below
    // runs up to and including it. For a single byte it is 1, although there is no whole piece.
    QCOMPARE(layout.lastPiece(), cells.size());
    QList<int> placed;
    for (int i = 1; i <= layout.lastPiece(); ++i)
        placed << layout.cellX(i);
    QCOMPARE(placed, cells);
    QCOMPARE(layout.count, count);
    QCOMPARE(layout.stripWidth, stripWidth);
    QCOMPARE(layout.scrolls(), scrolls);
    // Every cell that holds a piece of the name lies on the strip.
    QVERIFY(cells.last() + ChimeiLayout::kCellWidth <= layout.stripWidth);
}

// With three bytes there is one whole piece and a final single byte. A one-piece layout does not
// advance, so piece 2 falls on the same 188 as piece 1.
void TestChimeiLayout::shouldDrawBothPiecesOfThreeBytesInOneCell()
{
    const ChimeiLayout layout = chimeiLayout(3, false);
    QCOMPARE(layout.wholePieces, 1);
    QCOMPARE(layout.lastPiece(), 2);
    QCOMPARE(layout.cellX(1), 188);
    QCOMPARE(layout.cellX(2), 188);
    QVERIFY(!layout.scrolls());
}

void TestChimeiLayout::shouldKeepLoneHalfWidthCharacterOverPrefix()
{
    // Drawn in the first cell, over the prefix's "次"; the prefix cells do
    // not add to the count.
    const ChimeiLayout layout = chimeiLayout(1, true);
    QCOMPARE(layout.cellX(1), 0);
    QCOMPARE(layout.count, 1);
    QCOMPARE(layout.stripWidth, 432);
}

// Odd byte counts above three: the layout comes from bytes / 2 whole pieces, and the left-over
// byte becomes one piece more, placed by the same start and step.
void TestChimeiLayout::shouldCountOddNamesByWholePieces_data()
{
    QTest::addColumn<int>("bytes");
    QTest::addColumn<bool>("prefix");
    QTest::addColumn<int>("lastCellX");
    QTest::addColumn<int>("stripWidth");
    QTest::addColumn<bool>("scrolls");

    // The final single byte is piece h + 1 at the next step: it may land
    // past the strip, as the name's layout is chosen by its whole pieces.
    QTest::newRow("5 bytes") << 5 << false << 513 << 432 << false;
    QTest::newRow("17 bytes, h 8 does not scroll") << 17 << false << 432 << 432 << false;
    QTest::newRow("19 bytes") << 19 << false << 486 << 486 << true;
    QTest::newRow("prefix, 13 bytes") << 13 << true << 432 << 432 << false;
    // Seven whole pieces after the prefix scroll on a strip of 486; piece 8 lands at 108 + 7 * 54
    // = 486, right at its end.
    QTest::newRow("prefix, 15 bytes") << 15 << true << 486 << 486 << true;
}

void TestChimeiLayout::shouldCountOddNamesByWholePieces()
{
    QFETCH(int, bytes);
    QFETCH(bool, prefix);
    QFETCH(int, lastCellX);
    QFETCH(int, stripWidth);
    QFETCH(bool, scrolls);

    const ChimeiLayout layout = chimeiLayout(bytes, prefix);
    QCOMPARE(layout.wholePieces, bytes / 2);
    QCOMPARE(layout.lastPiece(), bytes / 2 + 1);
    QCOMPARE(layout.cellX(layout.lastPiece()), lastCellX);
    QCOMPARE(layout.stripWidth, stripWidth);
    QCOMPARE(layout.scrolls(), scrolls);
}

// Asks for the prefix on purpose: with no text even the prefix adds nothing to the count, and the
// strip keeps the width of the panel.
void TestChimeiLayout::shouldLayOutNothingForEmptyText()
{
    const ChimeiLayout layout = chimeiLayout(0, true);
    QCOMPARE(layout.count, 0);
    QCOMPARE(layout.lastPiece(), 0);
    QCOMPARE(layout.stripWidth, 432);
    QVERIFY(!layout.scrolls());
}

// A piece never holds halves of two characters: a half-width character pairs with a half-width
// neighbour or stands alone before a full-width one. In mixed names such a lone character counts
// as a whole piece.
void TestChimeiLayout::shouldCutNamesAtCharacterBoundaries_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("pieces");
    QTest::addColumn<bool>("trailingHalf");
    QTest::addColumn<QList<int>>("cells");

    const auto s = [](const char *utf8) { return QString::fromUtf8(utf8); };
    // These are 9 bytes but five pieces, so the cells are those of the "h5" row; counting bytes
    // would give four whole pieces and cut through a character after the digit.
    QTest::newRow("digit before kanji") << s("高砂5丁目") << QStringList{s("高"), s("砂"), s("5"), s("丁"), s("目")}
                                        << false << QList<int>{27, 108, 189, 270, 351};
    QTest::newRow("three letters before kanji")
        << s("NHK前") << QStringList{s("NH"), s("K"), s("前")} << false << QList<int>{54, 189, 324};
    QTest::newRow("leading digit") << s("3号通") << QStringList{s("3"), s("号"), s("通")} << false
                                   << QList<int>{54, 189, 324};
    QTest::newRow("two digits share a piece")
        << s("北12条") << QStringList{s("北"), s("12"), s("条")} << false << QList<int>{54, 189, 324};
    QTest::newRow("half-width kana") << s("ｶﾅ駅") << QStringList{s("ｶﾅ"), s("駅")} << false << QList<int>{81, 297};
    // The final "1" is a full piece here because the name is mixed, so trailingHalf stays false
    // and it lands at 324. By bytes it would be the left-over fifth byte at 513.
    QTest::newRow("mixed name ending half-width")
        << s("国道1") << QStringList{s("国"), s("道"), s("1")} << false << QList<int>{54, 189, 324};
    QTest::newRow("only full-width") << s("市民病院") << QStringList{s("市"), s("民"), s("病"), s("院")} << false
                                     << QList<int>{27, 135, 243, 351};
    // Without full-width characters the byte rule holds: "C" is a trailing half and shares the
    // cell at 188 with "AB", as for three bytes.
    QTest::newRow("only half-width, odd") << s("ABC") << QStringList{s("AB"), s("C")} << true << QList<int>{188, 188};
}

void TestChimeiLayout::shouldCutNamesAtCharacterBoundaries()
{
    QFETCH(QString, name);
    QFETCH(QStringList, pieces);
    QFETCH(bool, trailingHalf);
    QFETCH(QList<int>, cells);

    const ChimeiPieces cut = chimeiPieces(name);
    QCOMPARE(cut.pieces, pieces);
    QCOMPARE(cut.trailingHalf, trailingHalf);
    // Joined again, the pieces must give the name: cutting may neither drop, repeat nor reorder a
    // character.
    QCOMPARE(cut.pieces.join(QString()), name);
    const ChimeiLayout layout = chimeiLayout(cut, false);
    QCOMPARE(layout.lastPiece(), pieces.size());
    QList<int> placed;
    for (int i = 1; i <= layout.lastPiece(); ++i)
        placed << layout.cellX(i);
    QCOMPARE(placed, cells);
}

// Names of a single width have no boundary inside a byte pair, so both entries of the layout must
// agree on them.
void TestChimeiLayout::shouldLayOutNamesOfOneWidthAsByBytes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("bytes");

    QTest::newRow("one full-width") << QStringLiteral("駅") << 2;
    QTest::newRow("nine full-width") << QStringLiteral("一二三四五六七八九") << 18;
    QTest::newRow("one half-width") << QStringLiteral("A") << 1;
    QTest::newRow("three half-width") << QStringLiteral("ABC") << 3;
    QTest::newRow("seventeen half-width") << QStringLiteral("ABCDEFGHIJKLMNOPQ") << 17;
    // Three bytes, not two: the half-width voiced sound mark is a character of its own.
    QTest::newRow("half-width kana") << QStringLiteral("ﾊﾞｽ") << 3;
}

void TestChimeiLayout::shouldLayOutNamesOfOneWidthAsByBytes()
{
    QFETCH(QString, name);
    QFETCH(int, bytes);

    // Both prefix settings are tried, since the prefix selects other starts and steps and changes
    // the count.
    for (const bool prefix : {false, true}) {
        const ChimeiLayout byPieces = chimeiLayout(chimeiPieces(name), prefix);
        const ChimeiLayout byBytes = chimeiLayout(bytes, prefix);
        QCOMPARE(byPieces.byteCount, byBytes.byteCount);
        QCOMPARE(byPieces.start, byBytes.start);
        QCOMPARE(byPieces.step, byBytes.step);
        QCOMPARE(byPieces.count, byBytes.count);
        QCOMPARE(byPieces.stripWidth, byBytes.stripWidth);
    }
}

QTEST_GUILESS_MAIN(TestChimeiLayout)
#include "tst_chimeilayout.moc"
