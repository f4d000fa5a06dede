// SPDX-License-Identifier: GPL-3.0-or-later
// Run by the build: decodes the window icon's PNG files and writes their
// pixels, as windowicon.cpp reads them, to the file named first on the
// command line, which the program then carries in its resources. For each
// file in turn: its width, its height, then its rows of 32-bit ARGB values
// (not premultiplied), all in this machine's byte order; the sizes in the
// order given. That is the layout of the icon property of an X11 window.
//
// The values are those the window system is handed when the icon is set
// from the PNG files through QIcon: decoded, made a pixmap (premultiplied)
// and read back as ARGB32; so the icon the window manager gets stays the
// same to the last bit of every half-transparent pixel.
#include "core/io/writefile.h"

#include <QByteArray>
#include <QGuiApplication>
#include <QImage>
#include <QPixmap>

#include <cstdio>

namespace {

void append(QByteArray &out, quint32 value)
{
    out.append(reinterpret_cast<const char *>(&value), sizeof value);
}

} // namespace

int main(int argc, char *argv[])
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s PIXELS ICON.png...\n", argc > 0 ? argv[0] : "carnea-pack-icon");
        return 2;
    }
    QGuiApplication app(argc, argv);
    QByteArray out;
    for (int i = 2; i < argc; ++i) {
        const QImage decoded(QString::fromLocal8Bit(argv[i]));
        if (decoded.isNull()) {
            std::fprintf(stderr, "%s: not a picture that can be read\n", argv[i]);
            return 1;
        }
        const QImage image = QPixmap::fromImage(decoded).toImage().convertToFormat(QImage::Format_ARGB32);
        append(out, quint32(image.width()));
        append(out, quint32(image.height()));
        for (int y = 0; y < image.height(); ++y)
            out.append(reinterpret_cast<const char *>(image.constScanLine(y)), qsizetype(image.width()) * 4);
    }
    if (!carnea::writeFileSafely(QString::fromLocal8Bit(argv[1]), out).ok()) {
        std::fprintf(stderr, "%s: cannot write the pixels\n", argv[1]);
        return 1;
    }
    return 0;
}
