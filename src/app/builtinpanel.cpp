// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/builtinpanel.h"

#include "app/boardlayout.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <QResource>

namespace carnea {
namespace {

// Paints the fixed background of the display window and hands out one shared copy of it.
// drawBuiltinPanel lays down the surround and the rounded board first, then the stop-name field,
// the captions and the unlit fare cells on top, placed from the rectangles in board::.
// builtinPanelPicture takes the pixels carried in the resources and falls back to drawing when
// carriedPicture returns a null image. Both ways give a Format_RGB32 image of the same size.
const QColor kSurround(0xC4, 0xC6, 0xC8);
const QColor kBoard(0xFF, 0xFF, 0xFF);
const QColor kBoardEdge(0x9A, 0x9C, 0x9E);
const QColor kField(0x3C, 0x3C, 0x3C);
const QColor kNameField(0x40, 0x40, 0x40);
const QColor kUnlit(0x52, 0x52, 0x52);
const QColor kInk(0x20, 0x20, 0x20);

// Sizes are in pixels, not points, so the text keeps its proportion to the fixed rectangles
// whatever the screen's resolution.
QFont face(int pixelSize, bool bold, bool mincho = false)
{
    QFont f(mincho ? QStringLiteral("IPAMincho") : QStringLiteral("IPAGothic"));
    f.setPixelSize(pixelSize);
    f.setBold(bold);
    f.setStyleStrategy(QFont::PreferAntialias);
    return f;
}

// One unlit seven-segment "8" in a 13 x 20 digit box.
void drawUnlitEight(QPainter &p, int x, int y)
{
    const QRect segments[] = {
        {x + 3, y + 2, 7, 2},  {x + 3, y + 9, 7, 2},  {x + 3, y + 16, 7, 2},  {x + 1, y + 3, 2, 6},
        {x + 10, y + 3, 2, 6}, {x + 1, y + 11, 2, 5}, {x + 10, y + 11, 2, 5},
    };
    for (const QRect &s : segments)
        p.fillRect(s, kUnlit);
}

void drawCellFields(QPainter &p)
{
    for (int k = 1; k <= 50; ++k) {
        const QRect cell = board::cellRect(k);
        // The field reaches one pixel beyond the cell on every side, which leaves a dark rim
        // around the digits.
        p.fillRect(cell.adjusted(-1, -1, 1, 1), kField);
        // Whole-number division: a cell 52 wide gives 13 per digit, the box drawUnlitEight is laid
        // out for; a remainder would stay empty at the right.
        const int digitWidth = cell.width() / 4;
        for (int d = 0; d < 4; ++d)
            drawUnlitEight(p, cell.left() + d * digitWidth, cell.top());
    }
}

void drawNameField(QPainter &p)
{
    const QRect name = board::kChimeiRect;
    const QRect field(name.left() - 4, name.top() - 4, board::kChimeiFrameWidth + 8, name.height() + 8);
    p.fillRect(field, Qt::black);
    p.fillRect(field.adjusted(2, 2, -2, -2), kNameField);

    p.setPen(kInk);
    p.setFont(face(24, true));
    p.drawText(QRect(12, field.top(), field.left() - 14, field.height()), Qt::AlignCenter, QStringLiteral("次は"));
    // QRect::right() is the last column inside the field. With right() at 500 and a window 632
    // wide, the text box starts at 502, is 120 wide and ends before 622, so 10 pixels stay free at
    // the edge.
    p.drawText(QRect(field.right() + 2, field.top(), board::kWindowWidth - field.right() - 12, field.height()),
               Qt::AlignCenter, QStringLiteral("です"));

    // The child-fare note, small print under the right end of the field.
    p.setFont(face(10, false));
    const QRect note(field.right() - 250, field.bottom() + 3, 250, 22);
    p.drawText(note, Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("小児運賃は大人運賃の半額です\n(5円の端数は10円に切り上げます)"));
}

void drawCaptions(QPainter &p)
{
    const QRect firstLabel = board::labelRect(1);
    const QRect firstCell = board::cellRect(1);
    const QRect lastCell = board::cellRect(41);
    const int margin = firstCell.left() - 2;

    p.setPen(kInk);
    p.setFont(face(12, true));
    p.drawText(QRect(4, firstLabel.top(), margin - 4, firstLabel.height()), Qt::AlignCenter, QStringLiteral("整理券"));

    p.setFont(face(34, true, true));
    // The two large characters share the column from the top of cell 1 to the bottom of cell 41,
    // one centred in each half.
    const int top = firstCell.top();
    const int height = lastCell.bottom() - top;
    p.drawText(QRect(4, top, margin - 4, height / 2), Qt::AlignCenter, QStringLiteral("運"));
    p.drawText(QRect(4, top + height / 2, margin - 4, height / 2), Qt::AlignCenter, QStringLiteral("賃"));
}

} // namespace

QImage drawBuiltinPanel()
{
    QImage image(board::kWindowWidth, board::kWindowHeight, QImage::Format_RGB32);
    image.fill(kSurround);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath boardShape;
    // The half-pixel offset centres the one-pixel pen on whole pixels, so the straight edges stay
    // sharp while the corners are smoothed.
    boardShape.addRoundedRect(QRectF(4.5, 4.5, board::kWindowWidth - 9, board::kWindowHeight - 9), 14, 14);
    p.setPen(QPen(kBoardEdge, 1));
    p.setBrush(kBoard);
    p.drawPath(boardShape);
    p.setBrush(Qt::NoBrush);

    // Only the rounded outline needs smoothed shapes; text keeps its own antialiasing hint.
    p.setRenderHint(QPainter::Antialiasing, false);
    drawNameField(p);
    drawCaptions(p);
    drawCellFields(p);
    p.end();
    return image;
}

namespace {

// The pixels as the build drew them (drawpanel.cpp): rows of 32-bit
// 0xffRRGGBB values in this machine's byte order, QImage::Format_RGB32,
// stored uncompressed, so that the picture is used where it lies in the
// program; a null image when the program was built without them.
QImage carriedPicture()
{
    const QResource resource(QStringLiteral(":/carnea/builtinpanel.rgb32"));
    const int width = board::kWindowWidth;
    const int height = board::kWindowHeight;
    // Anything but plain pixels of exactly the expected size is refused, since QImage would read
    // past a shorter block: 632 x 322 x 4 makes 814016 bytes.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() != qint64(width) * height * 4)
        return {};
    const uchar *pixels = resource.data();
    // This constructor copies nothing and treats the memory as read-only; the pixels must outlive
    // every image sharing them.
    const QImage picture(pixels, width, height, width * 4, QImage::Format_RGB32);
    // QImage reads 32-bit values in place only from 32-bit aligned memory.
    if (reinterpret_cast<quintptr>(pixels) % alignof(quint32) != 0)
        return picture.copy();
    return picture;
}

} // namespace

QImage builtinPanelPicture()
{
    // Initialised once, on the first call. If that call has to draw, a QGuiApplication must
    // already exist.
    static const QImage picture = [] {
        const QImage carried = carriedPicture();
        return carried.isNull() ? drawBuiltinPanel() : carried;
    }();
    return picture;
}

} // namespace carnea
