// SPDX-License-Identifier: GPL-3.0-or-later
// Run by the build: draws the built-in panel picture and writes its pixels,
// as builtinPanelPicture reads them (rows of Format_RGB32 values in this
// machine's byte order, nothing else), to the file named on the command
// line, which the program then carries in its resources.
#include "app/builtinpanel.h"
#include "core/io/writefile.h"

#include <QByteArray>
#include <QGuiApplication>

#include <cstdio>

int main(int argc, char *argv[])
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s PIXELS\n", argc > 0 ? argv[0] : "carnea-draw-panel");
        return 2;
    }
    QGuiApplication app(argc, argv);
    const QImage picture = carnea::drawBuiltinPanel().convertToFormat(QImage::Format_RGB32);
    const QByteArray pixels(reinterpret_cast<const char *>(picture.constBits()), picture.sizeInBytes());
    if (picture.bytesPerLine() != picture.width() * 4
        || !carnea::writeFileSafely(QString::fromLocal8Bit(argv[1]), pixels).ok()) {
        std::fprintf(stderr, "%s: cannot write the picture\n", argv[1]);
        return 1;
    }
    return 0;
}
