// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom and full screen of the display window: whole-pixel blocks, nothing
// smoothed; the outline and the drag kept; presses reaching the cells; the
// zoom kept in its own file.
#include "app/boardzoom.h"
#include "app/form1.h"
#include "controls/k_degit.h"
#include "core/io/writefile.h"
#include "testsupport.h"

#include <QDir>
#include <QGuiApplication>
#include <QLockFile>
#include <QMouseEvent>
#include <QScreen>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

using namespace carnea;

namespace {

// Whether out is image with every pixel a zoom x zoom block (inside within
// when it is given).
bool isBlockCopy(const QImage &image, const QImage &out, int zoom, const QRegion &within = {})
{
    if (out.size() != image.size() * zoom)
        return false;
    for (int y = 0; y < out.height(); ++y) {
        for (int x = 0; x < out.width(); ++x) {
            if (!within.isEmpty() && !within.contains(QPoint(x, y)))
                continue;
            if (out.pixel(x, y) != image.pixel(x / zoom, y / zoom))
                return false;
        }
    }
    return true;
}

class DoubleClicks : public QObject
{
public:
    int count = 0;
    QPoint at;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick)
            return false;
        ++count;
        at = static_cast<QMouseEvent *>(event)->position().toPoint();
        return true;
    }
};

} // namespace

class TestBoardZoom : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString viewFile() const { return m_dir.filePath(QStringLiteral("view.ini")); }

private Q_SLOTS:
    void init()
    {
        QFile::remove(viewFile());
        QDir(viewFile() + QStringLiteral(".lock")).removeRecursively();
        QFile::remove(viewFile() + QStringLiteral(".lock"));
    }
    void cleanup() { setWriteFaultForTesting({}); }

    void shouldMakeEveryPixelABlock_data()
    {
        QTest::addColumn<int>("zoom");
        for (int z = 1; z <= 4; ++z)
            QTest::addRow("%dx", z) << z;
    }
    void shouldMakeEveryPixelABlock()
    {
        QFETCH(int, zoom);
        QImage image(7, 5, QImage::Format_RGB32);
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                image.setPixel(x, y, qRgb(x * 30, y * 50, (x + y) % 2 ? 255 : 0));
        QVERIFY(isBlockCopy(image, scaledByWholePixels(image, zoom), zoom));
    }

    void shouldShowTheBoardAtTheZoomChosen()
    {
        Form1 board;
        board.Degit[1]->setValue(DegitValue(qint16(170)));
        board.move(40, 30);
        board.show();
        BoardZoom zoom(board, viewFile());
        zoom.setZoom(3);
        BoardZoomView *view = zoom.view();
        QVERIFY(view->isVisible());
        QCOMPARE(view->size(), board.size() * 3);
        QCOMPARE(view->pos(), QPoint(40, 30));
        // The board paints on, off the screen.
        QVERIFY(board.isVisible());
        QVERIFY(board.testAttribute(Qt::WA_DontShowOnScreen));
        view->refresh();
        QImage one(board.size(), QImage::Format_RGB32);
        one.fill(Qt::black);
        board.render(&one);
        QCOMPARE(view->boardPicture(), one);
        QImage seen(view->size(), QImage::Format_RGB32);
        seen.fill(Qt::black);
        view->render(&seen);
        QVERIFY(isBlockCopy(one, seen, 3, view->mask()));
        // The rounded outline, scaled: the corner pixel is outside, the
        // middle of the top edge inside.
        QVERIFY(!view->mask().contains(QPoint(0, 0)));
        QVERIFY(view->mask().contains(QPoint(view->width() / 2, 0)));
        QVERIFY(!view->mask().contains(QPoint(view->width() - 1, view->height() - 1)));

        // Back at 1x the board itself is on the screen again.
        zoom.setZoom(1);
        QVERIFY(!view->isVisible());
        QVERIFY(board.isVisible());
        QVERIFY(!board.testAttribute(Qt::WA_DontShowOnScreen));
    }

    void shouldKeepTheZoomInItsOwnFile_data()
    {
        QTest::addColumn<int>("asked");
        QTest::addColumn<int>("kept");
        QTest::newRow("2") << 2 << 2;
        QTest::newRow("4") << 4 << 4;
        QTest::newRow("below") << 0 << 1;
        QTest::newRow("above") << 9 << 4;
    }
    void shouldKeepTheZoomInItsOwnFile()
    {
        QFETCH(int, asked);
        QFETCH(int, kept);
        Form1 board;
        board.show();
        {
            BoardZoom zoom(board, viewFile());
            zoom.setZoom(asked);
            QCOMPARE(zoom.zoom(), kept);
        }
        QCOMPARE(QSettings(viewFile(), QSettings::IniFormat).value(QStringLiteral("board/zoom")).toInt(), kept);
        BoardZoom again(board, viewFile());
        again.restore();
        QCOMPARE(again.zoom(), kept);
        QCOMPARE(again.view()->isVisible(), kept > 1);
    }

    // A view file that cannot be read is passed over at once, never waited
    // on or read whole: the board starts at 1x.
    void shouldPassOverAViewFileItCannotRead_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("FIFO") << QStringLiteral("fifo");
        QTest::newRow("folder") << QStringLiteral("folder");
        QTest::newRow("far too large") << QStringLiteral("large");
    }
    void shouldPassOverAViewFileItCannotRead()
    {
        QFETCH(QString, kind);
        const QByteArray name = QFile::encodeName(viewFile());
        if (kind == u"fifo") {
            QCOMPARE(::mkfifo(name.constData(), 0600), 0);
        } else if (kind == u"folder") {
            QVERIFY(QDir().mkpath(viewFile()));
        } else {
            // A sparse file of 2 GiB that begins as a good view file.
            QVERIFY(test::writeFile(viewFile(), "[board]\nzoom=3\n"));
            QCOMPARE(::truncate(name.constData(), qint64(2) << 30), 0);
        }
        Form1 board;
        board.show();
        BoardZoom zoom(board, viewFile());
        zoom.restore();
        QCOMPARE(zoom.zoom(), 1);
        QVERIFY(!zoom.view()->isVisible());
        if (kind == u"folder")
            QVERIFY(QDir(viewFile()).removeRecursively());
        else
            QVERIFY(QFile::remove(viewFile()));
    }

    // When the zoom cannot be saved it holds for the run; the old file stays
    // whole and the user interface goes on at once.
    void shouldKeepTheZoomForTheRunWhenItCannotBeSaved_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("disk full") << QStringLiteral("full");
        QTest::newRow("lock held by another board") << QStringLiteral("locked");
        QTest::newRow("lock file of garbage") << QStringLiteral("garbage");
        QTest::newRow("folder in the lock's place") << QStringLiteral("lockfolder");
    }
    void shouldKeepTheZoomForTheRunWhenItCannotBeSaved()
    {
        QFETCH(QString, kind);
        const QByteArray old = "[board]\nzoom=3\n[later]\nkept=1\n";
        QVERIFY(test::writeFile(viewFile(), old));
        const QString lockPath = viewFile() + QStringLiteral(".lock");
        QLockFile other(lockPath);
        if (kind == u"full")
            setWriteFaultForTesting([](qint64) { return ENOSPC; });
        else if (kind == u"locked")
            QVERIFY(other.tryLock(0));
        else if (kind == u"garbage")
            QVERIFY(test::writeFile(lockPath, "\x01\x02 no lock of ours"));
        else
            QVERIFY(QDir().mkpath(lockPath));
        Form1 board;
        board.show();
        BoardZoom zoom(board, viewFile());
        zoom.setZoom(2);
        QCOMPARE(zoom.zoom(), 2);
        QVERIFY(zoom.view()->isVisible());
        QCOMPARE(test::readFile(viewFile()), old);
        setWriteFaultForTesting({});
        if (kind == u"locked") {
            other.unlock();
        } else {
            QDir(lockPath).removeRecursively();
            QFile::remove(lockPath);
        }
        // Once the way is free the next change is saved, other lines kept.
        zoom.setZoom(4);
        QCOMPARE(test::readFile(viewFile()), QByteArray("[board]\nzoom=4\n[later]\nkept=1\n"));
    }

    void shouldMoveTheBoardWithTheView()
    {
        Form1 board;
        board.show();
        BoardZoom zoom(board, QString());
        zoom.setZoom(2);
        zoom.view()->move(200, 150);
        QCOMPARE(board.pos(), QPoint(200, 150));
    }

    void shouldPassDoubleClicksToTheCells()
    {
        Form1 board;
        board.show();
        BoardZoom zoom(board, QString());
        zoom.setZoom(2);
        K_Degit *cell = board.Degit[12];
        // The double-click arrives at the cell (kept from its dialog).
        DoubleClicks clicks;
        cell->installEventFilter(&clicks);
        const QPoint middle = (cell->geometry().center()) * 2;
        QTest::mouseDClick(zoom.view(), Qt::LeftButton, {}, middle);
        QCOMPARE(clicks.count, 1);
        QCOMPARE(clicks.at, cell->rect().center());
    }

    void shouldOpenTheCellDialogOnADoubleClickFromTheWindowSystem_data()
    {
        QTest::addColumn<int>("factor");
        QTest::newRow("1x") << 1;
        QTest::newRow("2x") << 2;
        QTest::newRow("3x") << 3;
        QTest::newRow("4x") << 4;
    }
    void shouldOpenTheCellDialogOnADoubleClickFromTheWindowSystem()
    {
        // Press, release, press, release on the window, with the times a
        // window system gives them: the application makes the double-click.
        QFETCH(int, factor);
        Form1 board;
        board.show();
        BoardZoom zoom(board, QString());
        zoom.setZoom(factor);
        QWidget *surface = factor == 1 ? static_cast<QWidget *>(&board) : zoom.view();
        QVERIFY(QTest::qWaitForWindowExposed(surface));
        QWindow *window = surface->windowHandle();
        QVERIFY(window);
        K_Degit *cell = board.Degit[12];
        // The double-click arrives at the cell (kept from its dialog).
        DoubleClicks clicks;
        cell->installEventFilter(&clicks);
        const QPointF at = QPointF(cell->geometry().center() * factor);
        const QPointF global = window->mapToGlobal(at.toPoint());
        static int time = 1000000;
        for (int attempt = 0; attempt < 3; ++attempt) {
            time += 5000; // well apart from the attempt before
            const int steps[] = {0, 60, 120, 180};
            for (int i = 0; i < 4; ++i) {
                const bool press = i % 2 == 0;
                qt_handleMouseEvent(window, at, global, press ? Qt::LeftButton : Qt::NoButton, Qt::LeftButton,
                                    press ? QEvent::MouseButtonPress : QEvent::MouseButtonRelease, {}, time + steps[i]);
            }
            QCoreApplication::processEvents();
        }
        QCOMPARE(clicks.count, 3);
        QCOMPARE(clicks.at, cell->rect().center());
    }

    void shouldCentreTheBoardOnBlackInFullScreen()
    {
        Form1 board;
        board.show();
        BoardZoom zoom(board, viewFile());
        zoom.setZoom(2);
        QScreen *screen = QGuiApplication::primaryScreen();
        zoom.setFullScreen(true, screen);
        BoardZoomView *view = zoom.view();
        const QSize area = screen->geometry().size();
        const int fit = qMax(1, qMin(area.width() / board.width(), area.height() / board.height()));
        QCOMPARE(view->zoom(), fit);
        QCOMPARE(view->boardOrigin(),
                 QPoint((area.width() - board.width() * fit) / 2, (area.height() - board.height() * fit) / 2));
        // Full screen is not a zoom to keep.
        QCOMPARE(QSettings(viewFile(), QSettings::IniFormat).value(QStringLiteral("board/zoom")).toInt(), 2);
        zoom.setFullScreen(false);
        QCOMPARE(view->size(), board.size() * 2);
    }
};

QTEST_MAIN(TestBoardZoom)
#include "tst_boardzoom.moc"
