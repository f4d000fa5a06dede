// SPDX-License-Identifier: GPL-3.0-or-later
// The stop-name display: dots of characters and of the 次は prefix, where a
// name's cells land on the strip, properties and layout data (the scroll over
// virtual time: tst_chimeiscroll.cpp).

#include "chimeitests.h"
#include "controls/chimeictl_c2.h"
#include "core/base/clock.h"

#include <QTest>

using namespace carnea;
using namespace carnea::test;

namespace {

// Columns of the strip that hold at least one pixel of colour.
QList<int> columnsWith(const QImage &strip, QRgb colour)
{
    // The columns come out in ascending order and each at most once, so first() and last() of the
    // result are the leftmost and rightmost column with the colour. An image without the colour
    // gives an empty list, on which first() and last() must not be called; the tests check
    // isEmpty() before they use them as bounds.
    QList<int> columns;
    for (int x = 0; x < strip.width(); ++x) {
        for (int y = 0; y < strip.height(); ++y) {
            if (strip.pixel(x, y) == colour) {
                columns << x;
                break;
            }
        }
    }
    return columns;
}

// The dots of one piece drawn alone at 0, 0 with the given face rule.
QImage dotsOf(const QString &piece, qint16 fontMode = 0, bool bold = false)
{
    // A new control for each call, so no dots of an earlier piece can be in the cell. The piece
    // goes through DrawDot54 with its replacement characters and face rule, which makes the result
    // a reference for where a piece lands and not for which glyph or face was chosen; glyphDots is
    // the reference for those.
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setFontMode(fontMode);
    ctl.setFontBold(bold);
    ctl.DrawDot54(0, 0, piece);
    return cellAt(ctl.stripImage(), 0);
}

// The dots of text drawn in the glyph square with explicit settings, placed
// at x, y of a strip of the panel's size.
QImage glyphDots(const QString &text, DotFace face, double pointSize, int row, bool bold, quint32 colour, int x = 0)
{
    // Works without the control: face, size, row and weight are what the caller says, and the text
    // is printed as given, with no character replaced. A wrong choice inside ChimeiCtl_C2
    // therefore shows up as a difference from this image.
    GlyphSquare square;
    square.setFace(face);
    square.setPointSize(pointSize);
    square.setRow(row);
    square.setBold(bold);
    square.print(text);
    // Same size, pixel format and ground colour as the strip of a new control, because QImage's
    // comparison takes size and format into account as well as the pixels.
    QImage strip(ChimeiCtl_C2::kWidth, ChimeiCtl_C2::kHeight, QImage::Format_RGB32);
    strip.fill(rgb(kBack));
    dots::sample(square.image(), strip, x, 0, rgb(colour));
    return strip;
}

} // namespace

// Nearly every test here sets properties on a fresh control, draws, and compares pixels of
// stripImage() with dots made separately. SetChimei draws a whole name, DrawDot54 one piece at a
// given place and DrawTsugiwa the prefix alone. Two kinds of reference are used: dotsOf draws a
// piece through another control, glyphDots prints it with explicit settings. The name and the
// prefix get different colours, so that their dots can be counted apart on one strip.
class TestChimeiCtl : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Pictures and properties.
    void shouldBuildFrameStripAndGlyphSquare();
    void shouldStartWithDefaultsAndPictureColours();
    void shouldWriteOnlyChangedPropertiesToLayoutData();
    void shouldLoadDefaultsForMissingKeys();
    // Qt Test calls the slot ending in _data first and then runs the slot of the same name without
    // the ending once for each row, so a pair must be renamed together.
    void shouldTurnOutOfRangeTsugiwaModeIntoZero_data();
    void shouldTurnOutOfRangeTsugiwaModeIntoZero();
    void shouldSetGlyphSquareBoldAtOnce();

    // Dots.
    void shouldDrawSolidSquareAsDotsAtPitchThree();
    void shouldLightNoDotForGreyPixel();
    void shouldDrawReplacementCharacters_data();
    void shouldDrawReplacementCharacters();
    void shouldChooseFaceByFontMode_data();
    void shouldChooseFaceByFontMode();
    void shouldLookAtFirstCharacterOfPiece();
    void shouldDrawNothingForEmptyPiece();
    void shouldDrawSmallWaTwelvePixelsLower();
    void shouldDrawSameSizeWaFromRowZero();
    void shouldChooseTsugiwaFaces_data();
    void shouldChooseTsugiwaFaces();
    void shouldKeepPrefixRegularWhenNameIsBold();
    void shouldRestoreGlyphSquareAfterTsugiwa();

    // SetChimei.
    void shouldPutCellsWhereLayoutSays_data();
    void shouldPutCellsWhereLayoutSays();
    void shouldDrawLoneHalfWidthCharacterOverPrefix();
    void shouldDrawThreeHalfWidthCharactersInOneCell();
    void shouldWidenStripForLongNames();
    void shouldDrawEveryCharacterOfMixedNamesWhole_data();
    void shouldDrawEveryCharacterOfMixedNamesWhole();
    void shouldShowOnlyBackColourAfterBackColorChange();
    void shouldKeepDrawnDotsWhenForeColorChanges();
};

// Picture1 lies in Picture2 at y = -1 and is clipped by it, so row 0 of the strip is cut off. Its
// last row, 55, stands at y = 54, and the control's bottom row, y = 55, shows Picture2 itself.
void TestChimeiCtl::shouldBuildFrameStripAndGlyphSquare()
{
    ChimeiCtl_C2 ctl;
    QCOMPARE(ctl.size(), QSize(432, 56));
    QCOMPARE(ctl.picture2()->objectName(), QStringLiteral("Picture2"));
    QCOMPARE(ctl.picture2()->geometry(), QRect(0, 0, 432, 58));
    QCOMPARE(ctl.picture1()->objectName(), QStringLiteral("Picture1"));
    QCOMPARE(ctl.picture1()->parentWidget(), ctl.picture2());
    QCOMPARE(ctl.picture1()->geometry(), QRect(0, -1, 432, 56));
    QCOMPARE(ctl.picture3().image().size(), QSize(18, 18));
    // This size holds for a new control; after DrawTsugiwa the square stands at 14.0, as
    // shouldRestoreGlyphSquareAfterTsugiwa checks.
    QCOMPARE(ctl.picture3().pointSize(), 14.25);
    QCOMPARE(ctl.picture3().face(), DotFace::Gothic);
}

void TestChimeiCtl::shouldStartWithDefaultsAndPictureColours()
{
    ChimeiCtl_C2 ctl;
    // QCOMPARE is strict about the types of its two sides, hence the u suffix for colours and the
    // qint16 casts below.
    QCOMPARE(ctl.BackColor(), 0x808080u);
    QCOMPARE(ctl.ForeColor(), 0x80C0FFu); // the strip's own colour
    QCOMPARE(ctl.Speed(), qint16(5));
    QCOMPARE(ctl.ScrollStartWait(), 1500);
    QCOMPARE(ctl.Mode(), qint16(0));
    QCOMPARE(ctl.Appearance(), qint16(1));
    QCOMPARE(ctl.FontMode(), qint16(0));
    QCOMPARE(ctl.FontBold(), false);
    QCOMPARE(ctl.TsugiwaMode(), qint16(0));
    QCOMPARE(ctl.TsugiwaColor(), 0x79B9FFu);
    QCOMPARE(ctl.TsugiwaFontMode(), qint16(0));
    QCOMPARE(ctl.TsugiwaBold(), false);
    // Nothing is drawn until the first name.
    QCOMPARE(countColour(ctl.stripImage(), rgb(kBack)), 432 * 56);
}

// Layout data holds only what differs from the property defaults, and loading it into a new
// control must give back the same data.
void TestChimeiCtl::shouldWriteOnlyChangedPropertiesToLayoutData()
{
    ChimeiCtl_C2 ctl;
    // A new control differs from the defaults only in its fore colour.
    QCOMPARE(ctl.layoutData(), (QVariantMap{{QStringLiteral("ForeColor"), 0x80C0FFu}}));

    // 0x00BEFF is the property default of ForeColor, so the one entry of a new control goes away
    // again.
    ctl.setForeColor(0x00BEFF);
    QVERIFY(ctl.layoutData().isEmpty());

    ctl.setBackColor(0x102030);
    ctl.setSpeed(12);
    ctl.setScrollStartWait(800);
    ctl.setMode(3);
    ctl.setAppearance(0);
    ctl.setFontMode(4);
    ctl.setFontBold(true);
    ctl.setTsugiwaMode(1);
    ctl.setTsugiwaColor(0x0000FF);
    ctl.setTsugiwaFontMode(2);
    ctl.setTsugiwaBold(true);
    const QVariantMap data = ctl.layoutData();
    // Eleven of the twelve properties now differ from their defaults; ForeColor, set to its
    // default above, is the one left out.
    QCOMPARE(data.size(), 11);
    QVERIFY(!data.contains(QStringLiteral("ForeColor")));

    ChimeiCtl_C2 loaded;
    loaded.setLayoutData(data);
    // Comparing the data again also covers Mode, FontMode, FontBold and TsugiwaFontMode, which are
    // not read one by one below.
    QCOMPARE(loaded.layoutData(), data);
    QCOMPARE(loaded.BackColor(), 0x102030u);
    QCOMPARE(loaded.ForeColor(), 0x00BEFFu);
    QCOMPARE(loaded.Speed(), qint16(12));
    QCOMPARE(loaded.ScrollStartWait(), 800);
    QCOMPARE(loaded.Appearance(), qint16(0));
    QCOMPARE(loaded.TsugiwaMode(), qint16(1));
    QCOMPARE(loaded.TsugiwaColor(), 0x0000FFu);
    QCOMPARE(loaded.TsugiwaBold(), true);
    // Picture2 is 58 high and the strip ends at y = 54, so row 57 is the frame's own ground:
    // loading must colour the frame too.
    QCOMPARE(QColor(loaded.picture2()->grab().toImage().pixel(5, 57)).rgb(), rgb(0x102030));
}

// Loading replaces the whole state and does not merge. Speed 99 and TsugiwaMode 2 are absent from
// the map and fall back to 5 and 0, although they were set before.
void TestChimeiCtl::shouldLoadDefaultsForMissingKeys()
{
    ChimeiCtl_C2 ctl;
    ctl.setSpeed(99);
    ctl.setTsugiwaMode(2);
    ctl.setLayoutData({{QStringLiteral("ScrollStartWait"), 250}});
    QCOMPARE(ctl.ScrollStartWait(), 250);
    QCOMPARE(ctl.Speed(), qint16(5));
    QCOMPARE(ctl.TsugiwaMode(), qint16(0));
    // The property default, not the strip's initial colour.
    QCOMPARE(ctl.ForeColor(), 0x00BEFFu);
}

void TestChimeiCtl::shouldTurnOutOfRangeTsugiwaModeIntoZero_data()
{
    QTest::addColumn<int>("given");
    QTest::addColumn<int>("stored");
    QTest::newRow("3") << 3 << 0;
    QTest::newRow("-1") << -1 << 0;
    QTest::newRow("2") << 2 << 2;
    QTest::newRow("1") << 1 << 1;
}

void TestChimeiCtl::shouldTurnOutOfRangeTsugiwaModeIntoZero()
{
    QFETCH(int, given);
    QFETCH(int, stored);
    ChimeiCtl_C2 ctl;
    // Start from 1, so that a 0 afterwards can only come from the second call. With 3 given,
    // keeping the old value would leave 1 and clamping to the highest mode would leave 2; the
    // expected result is 0.
    ctl.setTsugiwaMode(1);
    ctl.setTsugiwaMode(static_cast<qint16>(given));
    QCOMPARE(ctl.TsugiwaMode(), qint16(stored));
}

// Nothing is drawn between setter and check: the setter itself has to pass the weight on to the
// glyph square.
void TestChimeiCtl::shouldSetGlyphSquareBoldAtOnce()
{
    ChimeiCtl_C2 ctl;
    ctl.setFontBold(true);
    QVERIFY(ctl.picture3().bold());
    ctl.setFontBold(false);
    QVERIFY(!ctl.picture3().bold());
}

void TestChimeiCtl::shouldDrawSolidSquareAsDotsAtPitchThree()
{
    QImage square(18, 18, QImage::Format_RGB32);
    square.fill(Qt::black);
    // Larger than the 54 x 54 area of the dots, which covers x 10 to 63 and y 2 to 55, so that a
    // dot drawn outside it would be noticed.
    QImage strip(100, 60, QImage::Format_RGB32);
    strip.fill(Qt::white);
    const QRgb dot = qRgb(255, 190, 0);
    dots::sample(square, strip, 10, 2, dot);

    for (int x = 0; x < strip.width(); ++x) {
        for (int y = 0; y < strip.height(); ++y) {
            // dx and dy are negative left of and above the square. The remainder of a negative
            // number is not positive in C++, -1 % 3 being -1, so the test for >= 0 has to stand
            // beside the one for < 2. Inside, dx 0 and 1 are lit and dx 2 is dark.
            const int dx = x - 10;
            const int dy = y - 2;
            // 18 x 18 dots of 2 x 2 pixels with one dark pixel between.
            const bool lit = dx >= 0 && dy >= 0 && dx < 54 && dy < 54 && dx % 3 < 2 && dy % 3 < 2;
            QCOMPARE(strip.pixel(x, y) == dot, lit);
        }
    }
}

// Only pure black lights a dot; even (1, 1, 1) and (0, 0, 1) count as unlit.
void TestChimeiCtl::shouldLightNoDotForGreyPixel()
{
    QImage square(18, 18, QImage::Format_RGB32);
    square.fill(Qt::white);
    square.setPixel(2, 5, qRgb(0, 0, 0));
    square.setPixel(3, 5, qRgb(1, 1, 1));
    square.setPixel(4, 5, qRgb(128, 128, 128));
    square.setPixel(5, 5, qRgb(0, 0, 1));
    QImage strip(60, 60, QImage::Format_RGB32);
    strip.fill(Qt::white);
    const QRgb dot = qRgb(255, 0, 0);
    dots::sample(square, strip, 0, 0, dot);
    // Four lit pixels are one dot of 2 x 2. It belongs to the black pixel at (2, 5), and with a
    // pitch of three it starts at 2 * 3 = 6, 5 * 3 = 15 and ends at 7, 16.
    QCOMPARE(countColour(strip, dot), 4);
    QCOMPARE(strip.pixel(6, 15), dot);
    QCOMPARE(strip.pixel(7, 16), dot);
}

void TestChimeiCtl::shouldDrawReplacementCharacters_data()
{
    QTest::addColumn<QString>("given");
    QTest::addColumn<QString>("drawnAs");
    QTest::newRow("丨 as ー") << QStringLiteral("丨") << QStringLiteral("ー");
    QTest::newRow("｜ as －") << QStringLiteral("｜") << QStringLiteral("－");
    QTest::newRow("↓ as →") << QStringLiteral("↓") << QStringLiteral("→");
    QTest::newRow("↑ as ←") << QStringLiteral("↑") << QStringLiteral("←");
}

void TestChimeiCtl::shouldDrawReplacementCharacters()
{
    QFETCH(QString, given);
    QFETCH(QString, drawnAs);
    const QImage drawn = dotsOf(given);
    // Without this, two empty cells would pass as equal.
    QVERIFY(countColour(drawn, rgb(kName)) > 0);
    QCOMPARE(drawn, dotsOf(drawnAs));
    // The glyph of the given character itself looks different.
    const QImage own = glyphDots(given, DotFace::Gothic, 14, 0, false, kName);
    QVERIFY(cellAt(own, 0) != drawn);
    // The face follows the character drawn: "丨" is a kanji code, its
    // stand-in "ー" a symbol, so FontMode 2 draws it in Mincho.
    for (qint16 mode : {qint16(2), qint16(3)})
        QCOMPARE(dotsOf(given, mode), dotsOf(drawnAs, mode));
}

// Modes 0 and 1 are the pure cases, all Gothic and all Mincho, and serve as references. Mode 2
// draws kanji and half-width characters in Gothic and kana and full-width letters in Mincho. Mode
// 3 turns kanji and kana round. In mode 4 the full-width letters are Gothic and the other kinds
// listed Mincho. A number without a rule, such as 9, acts like 0.
void TestChimeiCtl::shouldChooseFaceByFontMode_data()
{
    QTest::addColumn<QString>("piece");
    QTest::addColumn<int>("fontMode");
    QTest::addColumn<bool>("gothic");
    QTest::newRow("2: kanji 亜 Gothic") << QStringLiteral("亜") << 2 << true;
    QTest::newRow("2: kana あ Mincho") << QStringLiteral("あ") << 2 << false;
    QTest::newRow("2: full-width Ａ Mincho") << QStringLiteral("Ａ") << 2 << false;
    QTest::newRow("2: half-width A Gothic") << QStringLiteral("A") << 2 << true;
    QTest::newRow("3: kanji 亜 Mincho") << QStringLiteral("亜") << 3 << false;
    QTest::newRow("3: kana あ Gothic") << QStringLiteral("あ") << 3 << true;
    QTest::newRow("4: full-width Ａ Gothic") << QStringLiteral("Ａ") << 4 << true;
    QTest::newRow("4: full-width ｚ Gothic") << QStringLiteral("ｚ") << 4 << true;
    QTest::newRow("4: half-width A Mincho") << QStringLiteral("A") << 4 << false;
    QTest::newRow("4: kanji 亜 Mincho") << QStringLiteral("亜") << 4 << false;
    QTest::newRow("4: kana あ Mincho") << QStringLiteral("あ") << 4 << false;
    QTest::newRow("9: like 0, Gothic") << QStringLiteral("あ") << 9 << true;
}

void TestChimeiCtl::shouldChooseFaceByFontMode()
{
    QFETCH(QString, piece);
    QFETCH(int, fontMode);
    QFETCH(bool, gothic);
    const QImage gothicDots = dotsOf(piece, 0);
    const QImage minchoDots = dotsOf(piece, 1);
    // If both faces gave the same dots, for instance because one font stands in for the other, the
    // comparison below would pass whatever the rule chose.
    QVERIFY2(gothicDots != minchoDots, "the two faces must differ for this character");
    QCOMPARE(dotsOf(piece, static_cast<qint16>(fontMode)), gothic ? gothicDots : minchoDots);
}

void TestChimeiCtl::shouldLookAtFirstCharacterOfPiece()
{
    // Two half-width characters: both from the left edge, face by the first.
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setFontMode(4);
    // In FontMode 4 a piece starting with a half-width character is Mincho, while "Ａ" on its own
    // would be Gothic. Mincho dots for the whole piece show that the first character decides.
    ctl.DrawDot54(0, 0, QStringLiteral("1Ａ"));
    QCOMPARE(cellAt(ctl.stripImage(), 0),
             cellAt(glyphDots(QStringLiteral("1Ａ"), DotFace::Mincho, 14, 0, false, kName), 0));
}

void TestChimeiCtl::shouldDrawNothingForEmptyPiece()
{
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    // Puts "本" into the cell at x = 81, the very place where the empty piece is drawn next, so
    // that an erased cell would be noticed.
    ctl.SetChimei(QStringLiteral("本町"));
    const QImage before = ctl.stripImage();
    ctl.DrawDot54(81, 0, QString());
    QCOMPARE(ctl.stripImage(), before);
    // The strip is left alone, but the glyph square is blank afterwards: all 324 pixels are white.
    QCOMPARE(countColour(ctl.picture3().image(), qRgb(255, 255, 255)), 18 * 18);
}

// In TsugiwaMode 1 "は" is printed at 12 points and starts in glyph row 4. With three strip pixels
// to a glyph row that is 12 pixels down.
void TestChimeiCtl::shouldDrawSmallWaTwelvePixelsLower()
{
    ChimeiCtl_C2 ctl;
    ctl.setTsugiwaColor(kPrefix);
    ctl.setTsugiwaMode(1);
    ctl.DrawTsugiwa();
    const QImage wa = cellAt(ctl.stripImage(), 54);
    // The reference has the same size but starts in row 0, so the two cells differ only by the
    // shift. Rows 12 to 53 of the cell are compared with rows 0 to 41 here, which are the first 14
    // of the 18 glyph rows.
    const QImage fromTop = cellAt(glyphDots(QStringLiteral("は"), DotFace::Gothic, 12, 0, false, kPrefix, 54), 54);

    QVERIFY(countColour(wa, rgb(kPrefix)) > 0);
    for (int y = 0; y < 12; ++y)
        for (int x = 0; x < 54; ++x)
            QCOMPARE(wa.pixel(x, y), rgb(kBack));
    // The same dots, 4 dot rows lower; glyph rows pushed below the square
    // are lost.
    for (int y = 12; y < 54; ++y)
        for (int x = 0; x < 54; ++x)
            QCOMPARE(wa.pixel(x, y), fromTop.pixel(x, y - 12));
    // "次" stays at full size from the top.
    QCOMPARE(cellAt(ctl.stripImage(), 0),
             cellAt(glyphDots(QStringLiteral("次"), DotFace::Gothic, 14, 0, false, kPrefix), 0));
}

// TsugiwaMode 2 prints both characters at 14 points from row 0. The whole strip is compared, so a
// dot to the right of the two prefix cells would fail the test as well.
void TestChimeiCtl::shouldDrawSameSizeWaFromRowZero()
{
    ChimeiCtl_C2 ctl;
    ctl.setTsugiwaColor(kPrefix);
    ctl.setTsugiwaMode(2);
    ctl.DrawTsugiwa();
    QCOMPARE(ctl.stripImage(), [] {
        QImage both = glyphDots(QStringLiteral("次"), DotFace::Gothic, 14, 0, false, kPrefix);
        const QImage wa = glyphDots(QStringLiteral("は"), DotFace::Gothic, 14, 0, false, kPrefix, 54);
        // Each reference strip holds one character; copying columns 54 to 107 of the second into
        // the first gives the complete prefix.
        for (int y = 0; y < both.height(); ++y)
            for (int x = 54; x < 108; ++x)
                both.setPixel(x, y, wa.pixel(x, y));
        return both;
    }());
}

void TestChimeiCtl::shouldChooseTsugiwaFaces_data()
{
    QTest::addColumn<int>("tsugiwaFontMode");
    QTest::addColumn<bool>("tsugiGothic");
    QTest::addColumn<bool>("waGothic");
    QTest::newRow("0 all Gothic") << 0 << true << true;
    QTest::newRow("1 only は Mincho") << 1 << true << false;
    QTest::newRow("2 all Mincho") << 2 << false << false;
    QTest::newRow("3 only は Gothic") << 3 << false << true;
}

void TestChimeiCtl::shouldChooseTsugiwaFaces()
{
    QFETCH(int, tsugiwaFontMode);
    QFETCH(bool, tsugiGothic);
    QFETCH(bool, waGothic);
    ChimeiCtl_C2 ctl;
    ctl.setTsugiwaColor(kPrefix);
    // In mode 2 "は" has the size and row of "次", so the references differ in face alone; mode 1
    // would also bring in the smaller size and the shift.
    ctl.setTsugiwaMode(2);
    ctl.setTsugiwaFontMode(static_cast<qint16>(tsugiwaFontMode));
    ctl.DrawTsugiwa();
    const auto face = [](bool gothic) { return gothic ? DotFace::Gothic : DotFace::Mincho; };
    QCOMPARE(cellAt(ctl.stripImage(), 0),
             cellAt(glyphDots(QStringLiteral("次"), face(tsugiGothic), 14, 0, false, kPrefix), 0));
    QCOMPARE(cellAt(ctl.stripImage(), 54),
             cellAt(glyphDots(QStringLiteral("は"), face(waGothic), 14, 0, false, kPrefix, 54), 54));
}

// FontBold belongs to the name; the prefix follows TsugiwaBold, which is still false here.
void TestChimeiCtl::shouldKeepPrefixRegularWhenNameIsBold()
{
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setTsugiwaColor(kPrefix);
    ctl.setTsugiwaMode(2);
    ctl.setFontBold(true);
    ctl.SetChimei(QStringLiteral("駅"));
    const QImage strip = ctl.stripImage();
    QCOMPARE(cellAt(strip, 0), cellAt(glyphDots(QStringLiteral("次"), DotFace::Gothic, 14, 0, false, kPrefix), 0));
    // 242 is the cell of a one-character name when the prefix is on, see
    // shouldPutCellsWhereLayoutSays_data.
    QCOMPARE(cellAt(strip, 242), dotsOf(QStringLiteral("駅"), 0, true));
    // Makes sure that bold changes the dots of this character at all; otherwise the comparison
    // above would say nothing about the weight.
    QVERIFY(dotsOf(QStringLiteral("駅"), 0, true) != dotsOf(QStringLiteral("駅"), 0, false));
}

// The prefix is printed in the same glyph square, and mode 1 with TsugiwaBold changes its size,
// row and weight. All three must be back at the values for the name afterwards, or they could
// carry over into later pieces.
void TestChimeiCtl::shouldRestoreGlyphSquareAfterTsugiwa()
{
    ChimeiCtl_C2 ctl;
    ctl.setTsugiwaMode(1);
    ctl.setTsugiwaBold(true);
    ctl.DrawTsugiwa();
    QCOMPARE(ctl.picture3().pointSize(), 14.0);
    QCOMPARE(ctl.picture3().row(), 0);
    QVERIFY(!ctl.picture3().bold());
}

// Each row gives the left edges of the cells, which are 54 wide on a strip of 432. The prefix
// takes the first 108 pixels and leaves 324 for the name.
void TestChimeiCtl::shouldPutCellsWhereLayoutSays_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tsugiwaMode");
    QTest::addColumn<QList<int>>("cells");

    // The exact middle would be (432 - 54) / 2 = 189; the lone cell stands one pixel left of it,
    // and likewise at 242 instead of 243 with the prefix.
    QTest::newRow("1 char") << QStringLiteral("港") << 0 << QList<int>{188};
    QTest::newRow("1 char, prefix") << QStringLiteral("港") << 1 << QList<int>{242};
    // Margins of 81 on both sides and 162 between the cells: 81 + 54 + 162 + 54 + 81 = 432.
    QTest::newRow("2 chars") << QStringLiteral("本町") << 0 << QList<int>{81, 297};
    QTest::newRow("5 chars") << QStringLiteral("中央図書館") << 0 << QList<int>{27, 108, 189, 270, 351};
    // A pitch of 71 leaves 17 pixels between the cells; the last one ends at 402, so the right
    // margin is 30 where the left one is 27.
    QTest::newRow("4 chars, prefix") << QStringLiteral("市役所前") << 2 << QList<int>{135, 206, 277, 348};
    // Six cells are the most that fit beside the prefix: 108 + 6 * 54 = 432. Without it the limit
    // is eight, as in the last row.
    QTest::newRow("6 chars, prefix") << QStringLiteral("中央図書館前") << 1 << QList<int>{108, 162, 216, 270, 324, 378};
    QTest::newRow("8 chars") << QStringLiteral("市立中央病院入口") << 0
                             << QList<int>{0, 54, 108, 162, 216, 270, 324, 378};
}

void TestChimeiCtl::shouldPutCellsWhereLayoutSays()
{
    QFETCH(QString, name);
    QFETCH(int, tsugiwaMode);
    QFETCH(QList<int>, cells);

    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setTsugiwaColor(kPrefix);
    ctl.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
    ctl.SetChimei(name);
    // A name that fits stands still and keeps the strip at the panel's width.
    QVERIFY(!ctl.isScrolling());
    const QImage strip = ctl.stripImage();
    QCOMPARE(strip.width(), 432);

    // Each character is its own glyph's dots in its cell ...
    for (int i = 0; i < cells.size(); ++i)
        QCOMPARE(cellAt(strip, cells[i]), dotsOf(name.mid(i, 1)));
    // ... and no name dot lies outside the cells.
    for (int x : columnsWith(strip, rgb(kName))) {
        // A cell covers c to c + 53, the right edge not included.
        const bool inCell = std::any_of(cells.begin(), cells.end(), [x](int c) { return x >= c && x < c + 54; });
        QVERIFY2(inCell, qPrintable(QString::number(x)));
    }
    // The prefix fills the first two cells when it is on.
    const QList<int> prefixColumns = columnsWith(strip, rgb(kPrefix));
    if (tsugiwaMode == 0) {
        QVERIFY(prefixColumns.isEmpty());
    } else {
        QVERIFY(!prefixColumns.isEmpty());
        // Two cells of 54 pixels: columns 0 to 107.
        QVERIFY(prefixColumns.last() < 108);
    }
}

// Two half-width characters in a row share one cell, and a single one takes a cell of its own.
// What counts for the layout is the number of pieces and not of characters: "NHK前" has four
// characters but is laid out as three cells.
void TestChimeiCtl::shouldDrawEveryCharacterOfMixedNamesWhole_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("tsugiwaMode");
    // One cell per piece: its text and its x on the strip.
    QTest::addColumn<QStringList>("pieces");
    // Runs parallel to pieces and must have as many entries, since the test reads cells[i] for
    // every piece.
    QTest::addColumn<QList<int>>("cells");

    const auto s = [](const char *utf8) { return QString::fromUtf8(utf8); };
    QTest::newRow("高砂5丁目") << s("高砂5丁目") << 0 << QStringList{s("高"), s("砂"), s("5"), s("丁"), s("目")}
                               << QList<int>{27, 108, 189, 270, 351};
    QTest::newRow("NHK前") << s("NHK前") << 0 << QStringList{s("NH"), s("K"), s("前")} << QList<int>{54, 189, 324};
    QTest::newRow("3号通 with prefix") << s("3号通") << 1 << QStringList{s("3"), s("号"), s("通")}
                                       << QList<int>{135, 243, 351};
    QTest::newRow("JR駅前") << s("JR駅前") << 2 << QStringList{s("JR"), s("駅"), s("前")} << QList<int>{135, 243, 351};
    QTest::newRow("国道1") << s("国道1") << 0 << QStringList{s("国"), s("道"), s("1")} << QList<int>{54, 189, 324};
    // Nine characters in seven pieces: the pitch is 62, and the last cell ends at 372 + 54 = 426.
    QTest::newRow("北1条西10丁目") << s("北1条西10丁目") << 0
                                   << QStringList{s("北"), s("1"), s("条"), s("西"), s("10"), s("丁"), s("目")}
                                   << QList<int>{0, 62, 124, 186, 248, 310, 372};
}

void TestChimeiCtl::shouldDrawEveryCharacterOfMixedNamesWhole()
{
    QFETCH(QString, name);
    QFETCH(int, tsugiwaMode);
    QFETCH(QStringList, pieces);
    QFETCH(QList<int>, cells);

    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setTsugiwaColor(kPrefix);
    ctl.setTsugiwaMode(static_cast<qint16>(tsugiwaMode));
    ctl.SetChimei(name);
    const QImage strip = ctl.stripImage();
    // Sum of the dots expected in all cells. The cells do not overlap, so if the whole strip holds
    // just as many dots in the name's colour, none lies outside them.
    int dots = 0;
    for (int i = 0; i < pieces.size(); ++i) {
        // The cell holds exactly the piece's dots; every full-width character
        // is one glyph of its own.
        const QImage expected = dotsOf(pieces[i]);
        // A glyph without dots would match an empty cell and hide a character that was not drawn.
        QVERIFY2(countColour(expected, rgb(kName)) > 0, qPrintable(pieces[i]));
        QCOMPARE(cellAt(strip, cells[i]), expected);
        dots += countColour(expected, rgb(kName));
    }
    // Nothing else of the name is drawn anywhere on the strip.
    QCOMPARE(countColour(strip, rgb(kName)), dots);
}

// A single half-width character is an exception to the layout: with the prefix on it goes into the
// first cell, over "次", and not to x = 242 like a single full-width one.
void TestChimeiCtl::shouldDrawLoneHalfWidthCharacterOverPrefix()
{
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setTsugiwaColor(kPrefix);
    ctl.setTsugiwaMode(2);
    ctl.SetChimei(QStringLiteral("A"));
    const QImage strip = ctl.stripImage();
    const QList<int> nameColumns = columnsWith(strip, rgb(kName));
    QVERIFY(!nameColumns.isEmpty());
    QVERIFY(nameColumns.last() < 54);
    // "は" still stands in the second cell.
    QVERIFY(columnsWith(cellAt(strip, 54), rgb(kPrefix)).size() > 0);
    QVERIFY(!ctl.isScrolling());
}

// Three half-width characters alone make the pieces "AB" and "C", yet both are drawn into the one
// cell at 188, which covers columns 188 to 241. In "NHK前" the "K" gets a cell of its own.
void TestChimeiCtl::shouldDrawThreeHalfWidthCharactersInOneCell()
{
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.SetChimei(QStringLiteral("ABC"));
    const QImage strip = ctl.stripImage();
    const QList<int> columns = columnsWith(strip, rgb(kName));
    QVERIFY(!columns.isEmpty());
    QVERIFY(columns.first() >= 188);
    QVERIFY(columns.last() < 242);
    // "AB" and then "C" over it in the same cell.
    QImage expected = dotsOf(QStringLiteral("AB"));
    const QImage c = dotsOf(QStringLiteral("C"));
    // Drawing a piece only adds lit dots and does not clear the cell first, so the expected cell
    // is "AB" with the lit pixels of "C" laid over it.
    for (int y = 0; y < c.height(); ++y)
        for (int x = 0; x < c.width(); ++x)
            if (c.pixel(x, y) == rgb(kName))
                expected.setPixel(x, y, c.pixel(x, y));
    QCOMPARE(cellAt(strip, 188), expected);
}

void TestChimeiCtl::shouldWidenStripForLongNames()
{
    // Declared before the control and therefore destroyed after it. The clock is not advanced
    // here, so the strip stays at its start position.
    ManualClock clock;
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    // Nine full-width characters need 9 * 54 = 486 pixels, one cell more than the panel shows.
    // Such a name gets cells without gaps, a wider strip and the scroll.
    ctl.SetChimei(QStringLiteral("東京駅八重洲北口前"));
    QCOMPARE(ctl.picture1()->geometry(), QRect(0, -1, 486, 56));
    QCOMPARE(ctl.stripImage().width(), 486);
    // The ninth cell starts at 8 * 54 = 432, just beyond the visible part, and must be drawn all
    // the same.
    QCOMPARE(cellAt(ctl.stripImage(), 432), dotsOf(QStringLiteral("前")));
    QVERIFY(ctl.isScrolling());

    // Back to the panel's width for a name that fits.
    ctl.SetChimei(QStringLiteral("本町"));
    QCOMPARE(ctl.picture1()->geometry(), QRect(0, -1, 432, 56));
    QVERIFY(!ctl.isScrolling());
}

// A change of BackColor wipes the strip and does not redraw the name; the panel stays empty until
// the next SetChimei.
void TestChimeiCtl::shouldShowOnlyBackColourAfterBackColorChange()
{
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.setTsugiwaMode(1);
    ctl.SetChimei(QStringLiteral("市役所前"));
    // The name has to be visible first, or the empty panel below would prove nothing.
    QVERIFY(countColour(ctl.grab().toImage(), rgb(kName)) > 0);

    ctl.setBackColor(0x203040);
    const QImage shown = ctl.grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(shown.size(), QSize(432, 56));
    // The count takes in the bottom row, where Picture2 shows below the strip, so frame and strip
    // must both have the new colour.
    QCOMPARE(countColour(shown, rgb(0x203040)), 432 * 56);
    QCOMPARE(ctl.BackColor(), 0x203040u);
}

// ForeColor is read when dots are drawn. Changing it leaves the strip as it is, unlike BackColor,
// and takes effect with the next name.
void TestChimeiCtl::shouldKeepDrawnDotsWhenForeColorChanges()
{
    ChimeiCtl_C2 ctl;
    ctl.setForeColor(kName);
    ctl.SetChimei(QStringLiteral("本町"));
    const QImage before = ctl.stripImage();
    ctl.setForeColor(0x0000FF);
    QCOMPARE(ctl.stripImage(), before);
    // The same name again must still be drawn anew. No dot in the old colour may be left, which
    // also shows that the strip is cleared before drawing.
    ctl.SetChimei(QStringLiteral("本町"));
    QCOMPARE(countColour(ctl.stripImage(), rgb(kName)), 0);
    QVERIFY(countColour(ctl.stripImage(), rgb(0x0000FF)) > 0);
}

// Scroll: with Speed 200 a step is exactly one pixel.

QTEST_MAIN(TestChimeiCtl)
#include "tst_chimeictl_c2.moc"
