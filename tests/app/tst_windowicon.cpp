// SPDX-License-Identifier: GPL-3.0-or-later
// The window icon carried as pixels: every size the same to the bit as the
// icon read from the PNG files hands the window system, in the same order;
// and where the main windows cannot take the pixels, or another window is
// shown first, every window still gets the icon from Qt.
#include "app/windowicon.h"

#include <QApplication>
#include <QDialog>
#include <QPixmap>
#include <QTest>

using namespace carnea;

namespace {

// What the window system is handed for an icon size: the pixmap read back
// as ARGB32, not premultiplied.
QImage handedOn(const QIcon &icon, int size)
{
    return icon.pixmap(QSize(size, size)).toImage().convertToFormat(QImage::Format_ARGB32);
}

QIcon iconOfTheFiles()
{
    QIcon icon;
    for (const int size : kWindowIconSizes)
        icon.addFile(QStringLiteral(CARNEA_SOURCE_DIR "/data/icons/%1.png").arg(size), QSize(size, size));
    return icon;
}

} // namespace

class TestWindowIcon : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init() { QApplication::setWindowIcon(QIcon()); }

    void shouldHandOnThePixelsOfTheFiles()
    {
        const WindowIcon carried;
        const QIcon files = iconOfTheFiles();
        QList<QSize> sizes;
        for (const int size : kWindowIconSizes)
            sizes.append(QSize(size, size));
        QCOMPARE(carried.icon().availableSizes(), sizes);
        QCOMPARE(files.availableSizes(), sizes);
        for (const int size : kWindowIconSizes) {
            const QImage mine = handedOn(carried.icon(), size);
            QCOMPARE(mine.size(), QSize(size, size));
            QVERIFY2(mine == handedOn(files, size), qPrintable(QStringLiteral("size %1").arg(size)));
        }
    }

    void shouldKeepThePixelsAsCarried()
    {
        // Handed on as they are, not converted: the image behind the pixmap
        // is ARGB32 already.
        const WindowIcon carried;
        for (const int size : kWindowIconSizes)
            QCOMPARE(carried.icon().pixmap(QSize(size, size)).toImage().format(), QImage::Format_ARGB32);
    }

    void shouldMakeItTheApplicationsWhereWindowsTakeNoPixels()
    {
        // The offscreen platform has no window property to write.
        WindowIcon carried;
        QWidget panel;
        carried.giveTo(panel);
        QCOMPARE(QApplication::windowIcon().availableSizes(), carried.icon().availableSizes());
        QCOMPARE(panel.windowIcon().availableSizes(), carried.icon().availableSizes());
    }

    void shouldGiveItToAWindowShownBeforeTheLaterWindows()
    {
        // A message box of the settings load, before the display window.
        WindowIcon carried;
        QDialog box;
        box.show();
        QCOMPARE(box.windowIcon().availableSizes(), carried.icon().availableSizes());
        box.hide();
    }

    void shouldGiveItToLaterWindows()
    {
        WindowIcon carried;
        QVERIFY(QApplication::windowIcon().isNull());
        carried.giveToLaterWindows();
        QDialog options;
        QCOMPARE(options.windowIcon().availableSizes(), carried.icon().availableSizes());
    }
};

QTEST_MAIN(TestWindowIcon)
#include "tst_windowicon.moc"
