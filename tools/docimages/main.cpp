// SPDX-License-Identifier: GPL-3.0-or-later
// Draws the picture of the digit faces for the docs: for each face a row of
// cells in the four size classes, lit values over unlit 8s, enlarged with
// whole pixels so that single pixels stay visible, and one row at true size.
#include "controls/k_degit.h"
#include "platform/savepicture.h"

#include <QApplication>
#include <QFont>
#include <QPainter>

#include <cstdio>

using namespace carnea;

namespace {

// Lays out a sheet with one column per sample and one row per digit style, first enlarged and then
// at true size. The column widths and the row height are worked out from the size classes before
// the image is created, because its size depends on them. Each cell comes from a fresh control set
// up by cellImage, whose surface is then painted onto the sheet. The finished image goes to the
// path in the first argument or to the default one.
constexpr int kScale = 4;
// The same grey as the back colour given to the cells, so that they merge with the sheet around
// them.
constexpr QRgb kPanel = 0xFF202020;

struct Sample
{
    qint16 sizeClass;
    qint16 keta;
    DegitValue value;
    qint16 shift;
};

// A new control for each call means that no setting carries over from one cell to the next. The
// surface is taken only after all the setters have run.
QImage cellImage(qint16 style, const Sample &sample, DegitDrawingConfig config)
{
    K_Degit cell(config);
    cell.setDegitStyle(style);
    cell.setDegitSize(sample.sizeClass);
    cell.setKeta(sample.keta);
    cell.setBackColor(0x202020);
    cell.setShift(sample.shift);
    cell.setValue(sample.value);
    return cell.surface();
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("docs/images/digit-cells.png");

    // The order must match classNames, as both are indexed by the same column number. The last
    // sample is the only one with a shift other than 0.
    const Sample samples[] = {
        {0, 4, DegitValue(1230), 0},
        {1, 4, DegitValue(-1), 0},
        {2, 4, DegitValue(4567), 0},
        {3, 4, DegitValue(890), 1},
    };
    const char *classNames[] = {"class 0 (13 px)", "class 1 (17 px)", "class 2 (19 px)", "class 3 (11 px)"};
    const DegitDrawingConfig config = systemDegitDrawingConfig();

    const int labelW = 150, pad = 16, titleH = 30;
    int colW[4];
    int rowH = 0;
    // A column is as wide as its digits together: a digitWidth of 10 with keta 4 and scale 4 would
    // give 160. All rows share the height of the tallest class, so the grid stays even.
    for (int c = 0; c < 4; ++c) {
        const DegitSizeClass &sc = degitSizeClass(samples[c].sizeClass);
        colW[c] = sc.digitWidth * samples[c].keta * kScale;
        rowH = std::max(rowH, sc.height * kScale);
    }
    int width = labelW + pad;
    for (int w : colW)
        width += w + pad;
    const int trueRowH = 40;
    // Title line, three enlarged rows, second title line, three true-size rows and a bottom
    // margin. With a rowH of 76 this is 30 + 276 + 30 + 120 + 16 = 472. The 3 is the number of
    // styles looped over below, so a further style needs both changed.
    const int height = titleH + 3 * (rowH + pad) + titleH + 3 * trueRowH + pad;

    QImage image(width, height, QImage::Format_RGB32);
    image.fill(kPanel);
    QPainter p(&image);
    QFont font = p.font();
    font.setPixelSize(14);
    p.setFont(font);
    p.setPen(QColor(220, 220, 220));

    int x = labelW + pad;
    for (int c = 0; c < 4; ++c) {
        p.drawText(QRect(x, 0, colW[c], titleH), Qt::AlignCenter, QLatin1String(classNames[c]));
        x += colW[c] + pad;
    }

    for (qint16 style = 0; style < 3; ++style) {
        const int y = titleH + style * (rowH + pad);
        p.drawText(QRect(8, y, labelW, rowH), Qt::AlignVCenter | Qt::AlignLeft,
                   degitFaceName(degitFaceForStyle(style)));
        x = labelW + pad;
        for (int c = 0; c < 4; ++c) {
            const QImage cell = cellImage(style, samples[c], config);
            // Smooth scaling is not switched on for the painter, so each source pixel becomes a
            // plain block of kScale by kScale.
            p.drawImage(QRect(x, y, cell.width() * kScale, cell.height() * kScale), cell);
            x += colW[c] + pad;
        }
    }

    // The same cells at their true size, as on the screen.
    int y = titleH + 3 * (rowH + pad);
    p.drawText(QRect(8, y, width - 16, titleH), Qt::AlignVCenter | Qt::AlignLeft,
               QStringLiteral("true size (enlarged %1x above)").arg(kScale));
    y += titleH;
    for (qint16 style = 0; style < 3; ++style) {
        p.drawText(QRect(8, y, labelW, trueRowH), Qt::AlignVCenter | Qt::AlignLeft,
                   degitFaceName(degitFaceForStyle(style)));
        x = labelW + pad;
        for (int c = 0; c < 4; ++c) {
            const QImage cell = cellImage(style, samples[c], config);
            // Centred in the fixed row height: a cell 20 pixels high starts 10 below the top of
            // its row.
            p.drawImage(x, y + (trueRowH - cell.height()) / 2, cell);
            // Advances by the unscaled width, so these columns are packed closer and do not line
            // up with the headings above.
            x += cell.width() + pad;
        }
        y += trueRowH;
    }
    // Painting has to be finished before the image is read for saving.
    p.end();

    if (const carnea::FileWriteResult written = carnea::savePng(image, out); !written.ok()) {
        std::fprintf(stderr, "%s: %s\n", qPrintable(out), qPrintable(written.text()));
        return 1;
    }
    return 0;
}
