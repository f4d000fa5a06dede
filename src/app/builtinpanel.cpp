// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/builtinpanel.h"

#include "app/boardlayout.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>

namespace carnea {
namespace {

const QColor kSurround(0xC4, 0xC6, 0xC8);
const QColor kBoard(0xFF, 0xFF, 0xFF);
const QColor kBoardEdge(0x9A, 0x9C, 0x9E);
const QColor kField(0x3C, 0x3C, 0x3C);
const QColor kNameField(0x40, 0x40, 0x40);
const QColor kUnlit(0x52, 0x52, 0x52);
const QColor kInk(0x20, 0x20, 0x20);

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
        p.fillRect(cell.adjusted(-1, -1, 1, 1), kField);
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
    const int top = firstCell.top();
    const int height = lastCell.bottom() - top;
    p.drawText(QRect(4, top, margin - 4, height / 2), Qt::AlignCenter, QStringLiteral("運"));
    p.drawText(QRect(4, top + height / 2, margin - 4, height / 2), Qt::AlignCenter, QStringLiteral("賃"));
}

QImage drawPanel()
{
    QImage image(board::kWindowWidth, board::kWindowHeight, QImage::Format_RGB32);
    image.fill(kSurround);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    QPainterPath boardShape;
    boardShape.addRoundedRect(QRectF(4.5, 4.5, board::kWindowWidth - 9, board::kWindowHeight - 9), 14, 14);
    p.setPen(QPen(kBoardEdge, 1));
    p.setBrush(kBoard);
    p.drawPath(boardShape);
    p.setBrush(Qt::NoBrush);

    p.setRenderHint(QPainter::Antialiasing, false);
    drawNameField(p);
    drawCaptions(p);
    drawCellFields(p);
    p.end();
    return image;
}

} // namespace

QImage builtinPanelPicture()
{
    static const QImage picture = drawPanel();
    return picture;
}

} // namespace carnea
