// SPDX-License-Identifier: GPL-3.0-or-later
// The digit faces at true size: every digit of every face and size class has
// a lit mask of its own, and every segment is a bar a passenger can see, at
// least two pixels thick and longer than thick by at least two pixels.
#include "controls/degitfaces.h"

#include <QTest>

#include <algorithm>
#include <vector>

using namespace carnea;

namespace {

// A pixel counts as lit when at least half covered.
constexpr int kSolid = 128;

bool solid(const QImage &mask, int x, int y) { return mask.constScanLine(y)[x] >= kSolid; }

QString picture(const QImage &mask)
{
    QString s;
    for (int y = 0; y < mask.height(); ++y) {
        for (int x = 0; x < mask.width(); ++x)
            s += solid(mask, x, y) ? u'#' : u'.';
        s += u'\n';
    }
    return s;
}

QByteArray solidBits(const QImage &mask)
{
    QByteArray bits;
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            bits += solid(mask, x, y) ? '1' : '0';
    return bits;
}

struct Bar
{
    int length = 0;    // lines across the bar that hold a lit pixel
    int thickness = 0; // the fewest lit pixels on a line of its middle half
};

// A segment's bar: lines are columns for the bars across (a, d, g) and rows
// for the upright ones; the pointed ends are outside the middle half.
Bar barOf(const QImage &mask, bool across)
{
    const int lines = across ? mask.width() : mask.height();
    const int along = across ? mask.height() : mask.width();
    std::vector<int> counts;
    for (int l = 0; l < lines; ++l) {
        int n = 0;
        for (int a = 0; a < along; ++a)
            n += across ? solid(mask, l, a) : solid(mask, a, l);
        if (n > 0)
            counts.push_back(n);
    }
    Bar bar;
    bar.length = int(counts.size());
    if (counts.empty())
        return bar;
    const size_t from = counts.size() / 4, to = counts.size() - counts.size() / 4;
    bar.thickness = *std::min_element(counts.begin() + qsizetype(from), counts.begin() + qsizetype(to));
    return bar;
}

} // namespace

class TstDegitFaces : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldTellEveryDigitApart_data();
    void shouldTellEveryDigitApart();
    void shouldDrawSegmentsAsVisibleBars_data();
    void shouldDrawSegmentsAsVisibleBars();
    void shouldDrawCellsFromBlocksAsDrawingDoes_data();
    void shouldDrawCellsFromBlocksAsDrawingDoes();
};

namespace {

void addFacesAndClasses()
{
    QTest::addColumn<int>("face");
    QTest::addColumn<int>("sizeClass");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<int>("charExtra");
    const DegitDrawingConfig system = systemDegitDrawingConfig();
    const DegitDrawingConfig configs[] = {system, {1, false}};
    for (const DegitDrawingConfig &config : configs) {
        for (DegitFaceId face : {DegitFaceId::A, DegitFaceId::B, DegitFaceId::C}) {
            for (int cls = 0; cls < 4; ++cls) {
                const QString name = QStringLiteral("%1 class %2%3")
                                         .arg(degitFaceName(face))
                                         .arg(cls)
                                         .arg(config.bold ? QString() : QStringLiteral(" spaced"));
                QTest::newRow(qPrintable(name)) << int(face) << cls << config.bold << config.charExtra;
            }
        }
    }
}

} // namespace

void TstDegitFaces::shouldTellEveryDigitApart_data() { addFacesAndClasses(); }

void TstDegitFaces::shouldTellEveryDigitApart()
{
    QFETCH(int, face);
    QFETCH(int, sizeClass);
    QFETCH(bool, bold);
    QFETCH(int, charExtra);
    const DegitFont &font = DegitFont::get(DegitFaceId(face), qint16(sizeClass), bold, charExtra);
    std::vector<QByteArray> digits;
    for (char16_t c = u'0'; c <= u'9'; ++c) {
        const QByteArray bits = solidBits(font.glyphMask(QChar(c)));
        for (size_t d = 0; d < digits.size(); ++d) {
            if (digits[d] == bits)
                QFAIL(qPrintable(QStringLiteral("%1 and %2 look the same:\n%3")
                                     .arg(QChar(u'0' + int(d)))
                                     .arg(QChar(c))
                                     .arg(picture(font.glyphMask(QChar(c))))));
        }
        digits.push_back(bits);
    }
}

void TstDegitFaces::shouldDrawSegmentsAsVisibleBars_data() { addFacesAndClasses(); }

void TstDegitFaces::shouldDrawSegmentsAsVisibleBars()
{
    QFETCH(int, face);
    QFETCH(int, sizeClass);
    QFETCH(bool, bold);
    QFETCH(int, charExtra);
    const DegitFont &font = DegitFont::get(DegitFaceId(face), qint16(sizeClass), bold, charExtra);
    const char names[] = "abcdefg";
    for (int s = 0; s < SegCount; ++s) {
        const bool across = s == SegA || s == SegD || s == SegG;
        const QImage &mask = font.segmentMask(s);
        const Bar bar = barOf(mask, across);
        const QString what = QStringLiteral("segment %1 is %2 long and %3 thick:\n%4")
                                 .arg(QLatin1Char(names[s]))
                                 .arg(bar.length)
                                 .arg(bar.thickness)
                                 .arg(picture(font.glyphMask(u'8')));
        QVERIFY2(bar.thickness >= 2, qPrintable(what));
        QVERIFY2(bar.length >= bar.thickness + 2, qPrintable(what));
    }
}

void TstDegitFaces::shouldDrawCellsFromBlocksAsDrawingDoes_data() { addFacesAndClasses(); }

// A cell copied from the font's position images is, pixel for pixel, the
// cell drawn glyph by glyph: every text the rules make (blanks, a shift's
// spaces, a minus, characters without a glyph), in colours whose edge
// pixels blend, for one to five positions.
void TstDegitFaces::shouldDrawCellsFromBlocksAsDrawingDoes()
{
    QFETCH(int, face);
    QFETCH(int, sizeClass);
    QFETCH(bool, bold);
    QFETCH(int, charExtra);
    const DegitFont &font = DegitFont::get(DegitFaceId(face), qint16(sizeClass), bold, charExtra);
    const QRgb colours[][3] = {{qRgb(128, 128, 128), qRgb(150, 150, 150), qRgb(248, 210, 114)},
                               {qRgb(0, 0, 0), qRgb(40, 10, 200), qRgb(255, 0, 0)},
                               {qRgb(250, 250, 250), qRgb(3, 90, 7), qRgb(0, 0, 0)}};
    const QStringList texts{QString(),
                            QStringLiteral("0"),
                            QStringLiteral("-1"),
                            QStringLiteral("120 "),
                            QStringLiteral("8888"),
                            QStringLiteral("9?7"),
                            QStringLiteral("  5"),
                            QStringLiteral("34567")};
    for (int keta = 1; keta <= 5; ++keta) {
        for (const auto &c : colours) {
            for (QString text : texts) {
                text = text.right(keta);
                QImage blocks(keta * font.pitch(), font.lineHeight() - 1, QImage::Format_RGB32);
                blocks.fill(qRgb(1, 2, 3));
                QImage drawn = blocks;
                QVERIFY(drawDegitCellFromBlocks(blocks, font, keta, text, c[0], c[1], c[2]));
                drawDegitCell(drawn, font, keta, text, c[0], c[1], c[2]);
                QVERIFY2(blocks == drawn, qPrintable(QStringLiteral("\"%1\" in %2 positions").arg(text).arg(keta)));
            }
        }
    }
    // A surface of another size is left to the drawing.
    QImage other(4 * font.pitch() + 1, font.lineHeight() - 1, QImage::Format_RGB32);
    QVERIFY(!drawDegitCellFromBlocks(other, font, 4, u"12", colours[0][0], colours[0][1], colours[0][2]));
}

QTEST_MAIN(TstDegitFaces)
#include "tst_degitfaces.moc"
