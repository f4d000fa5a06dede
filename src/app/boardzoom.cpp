// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boardzoom.h"

#include "app/form1.h"
#include "app/roundregion.h"
#include "app/viewsettings.h"

#include <QActionGroup>
#include <QCloseEvent>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QShortcut>
#include <QStandardPaths>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace carnea {
namespace {

constexpr QByteArrayView kSection = "board";
constexpr QByteArrayView kZoomKey = "zoom";
// The board's picture is taken again at about the screen's frame rate.
constexpr int kRefreshMs = 16;

} // namespace

// Enlarges by repeating pixels, with no smoothing. Each source row is widened once into the first
// of its zoom output rows, then copied to the others: at zoom 3 the pixels A B become A A A B B B
// on three rows.
QImage scaledByWholePixels(const QImage &image, int zoom)
{
    // Format_RGB32 stores one pixel in 32 bits, which lets the loop read and write the rows as
    // quint32.
    const QImage source = image.convertToFormat(QImage::Format_RGB32);
    if (zoom <= 1)
        return source;
    QImage out(source.width() * zoom, source.height() * zoom, QImage::Format_RGB32);
    for (int y = 0; y < source.height(); ++y) {
        const auto *in = reinterpret_cast<const quint32 *>(source.constScanLine(y));
        auto *first = reinterpret_cast<quint32 *>(out.scanLine(y * zoom));
        for (int x = 0; x < source.width(); ++x)
            std::fill_n(first + x * zoom, zoom, in[x]);
        for (int r = 1; r < zoom; ++r)
            std::memcpy(out.scanLine(y * zoom + r), first, size_t(out.bytesPerLine()));
    }
    return out;
}

BoardZoomView::BoardZoomView(Form1 &board)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint)
    , m_board(board)
{
    setObjectName(QStringLiteral("BoardZoomView"));
    // Qt does not clear the background first, so paintEvent() has to cover the whole window: the
    // scaled picture does so in a zoomed window, the black fill in full screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);
}

// Shows the board as a window of its own size times zoom. The full-screen flag and origin are
// reset first, because applyOutline(), painting and mouse mapping all work from them.
void BoardZoomView::showZoomed(int zoom)
{
    m_zoom = zoom;
    const bool wasFull = m_fullScreen;
    m_fullScreen = false;
    m_origin = QPoint(0, 0);
    if (wasFull)
        showNormal();
    setWindowTitle(m_board.windowTitle());
    refresh();
    setFixedSize(m_board.size() * zoom);
    applyOutline();
    // Takes over the place of the display window; later moves of the visible view are written back
    // to it by moveEvent().
    move(m_board.pos());
    show();
    update();
}

void BoardZoomView::showFullScreenOn(QScreen *screen)
{
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // The zoom is a whole number for each axis, and the smaller one wins: a 400 by 300 board on a
    // 1920 by 1080 screen gives 4 and 3, so 3. With no screen at all the area is the board's own
    // size, which gives 1.
    const QSize boardSize = m_board.size();
    const QRect area = screen ? screen->geometry() : QRect(QPoint(0, 0), boardSize);
    // The largest whole zoom that fits, at least 1.
    m_zoom = std::max(1,
                      std::min({area.width() / std::max(1, boardSize.width()),
                                area.height() / std::max(1, boardSize.height()), BoardZoom::kMaxZoom * 4}));
    // Set before setGeometry(), so moveEvent() does not write the screen's corner into the display
    // window's position.
    m_fullScreen = true;
    setWindowTitle(m_board.windowTitle());
    refresh();
    // Undoes the fixed size and the mask of showZoomed(); with them the window could not grow to
    // the screen and would stay cut to the small outline.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    clearMask();
    if (screen) {
        // The native window exists only once the view has been created, so on a first showing
        // there may be no handle yet and the geometry alone places it.
        if (QWindow *w = windowHandle())
            w->setScreen(screen);
        setGeometry(area);
    }
    // Centres the picture: 400 by 300 at zoom 3 is 1200 by 900, so on 1920 by 1080 the origin is
    // (360, 90).
    m_origin =
        QPoint((area.width() - boardSize.width() * m_zoom) / 2, (area.height() - boardSize.height() * m_zoom) / 2);
    showFullScreen();
    update();
}

// Enlarges the rectangles of the unscaled outline instead of computing a larger round one, so the
// corner steps match the enlarged pixels. At zoom 2 a strip at (3, 1) of 10 by 1 becomes one at
// (6, 2) of 20 by 2. Needs m_zoom and m_origin set.
void BoardZoomView::applyOutline()
{
    const QRegion outline = roundRectRegion(0, 0, m_board.width(), m_board.height(), 12, 12);
    QRegion scaled;
    for (const QRect &r : outline)
        scaled += QRect(m_origin.x() + r.x() * m_zoom, m_origin.y() + r.y() * m_zoom, r.width() * m_zoom,
                        r.height() * m_zoom);
    if (m_fullScreen)
        return;
    setMask(scaled);
}

// Runs on each timer tick, so a picture equal to the last one ends here, without scaling or
// repainting. The null check lets the first call through.
void BoardZoomView::refresh()
{
    QImage picture(m_board.size(), QImage::Format_RGB32);
    picture.fill(Qt::black);
    m_board.render(&picture);
    if (picture == m_picture && !m_scaled.isNull())
        return;
    m_picture = picture;
    m_scaled = scaledByWholePixels(m_picture, m_zoom);
    update();
}

void BoardZoomView::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // After a change of zoom with an unchanged picture, refresh() has returned early and m_scaled
    // still has the old size; it is made anew here.
    if (m_scaled.size() != m_picture.size() * m_zoom)
        m_scaled = scaledByWholePixels(m_picture, m_zoom);
    if (m_fullScreen) {
        p.fillRect(rect(), Qt::black);
        // The board's rounded outline on black.
        QRegion outline;
        for (const QRect &r : roundRectRegion(0, 0, m_board.width(), m_board.height(), 12, 12))
            outline += QRect(m_origin.x() + r.x() * m_zoom, m_origin.y() + r.y() * m_zoom, r.width() * m_zoom,
                             r.height() * m_zoom);
        p.setClipRegion(outline);
    }
    p.drawImage(m_origin, m_scaled);
}

// Turns a view position into a board position by taking off the origin and dividing by the zoom:
// with origin (360, 90) and zoom 3, (420, 150) is (20, 20) on the board. Returns null outside the
// board and where it has no child widget; local is written only when a child is found.
QWidget *BoardZoomView::boardChildAt(const QPointF &pos, QPointF *local) const
{
    const QPointF onBoard = (pos - QPointF(m_origin)) / qreal(m_zoom);
    if (!QRectF(QPointF(0, 0), QSizeF(m_board.size())).contains(onBoard))
        return nullptr;
    QWidget *child = m_board.childAt(onBoard.toPoint());
    if (child && local)
        *local = child->mapFrom(&m_board, onBoard);
    return child;
}

// Sends a copy of the event to the board's widget in that widget's own coordinates. Moves and
// releases go to the widget that took the press, even when the pointer has left it, so a button
// pressed here also gets its release. A disabled board receives nothing.
bool BoardZoomView::forward(QMouseEvent *event)
{
    if (!m_board.isEnabled())
        return false;
    QPointF local;
    QWidget *target = event->type() == QEvent::MouseButtonRelease || event->type() == QEvent::MouseMove
        ? m_pressed.data()
        : boardChildAt(event->position(), &local);
    if (!target)
        return false;
    // For a move or release boardChildAt() was not asked, so the local position is worked out
    // here; it may lie outside the widget.
    if (target == m_pressed)
        local = target->mapFrom(&m_board, (event->position() - QPointF(m_origin)) / qreal(m_zoom));
    // The copy keeps the window system's time and device: a mouse event made
    // with no time sets the device's last press to time 0, and the second
    // press of a double-click then looks far too late to make one.
    const QPointF onBoard = target->mapTo(&m_board, local);
    QMouseEvent copy(event->type(), local, onBoard, event->globalPosition(), event->button(), event->buttons(),
                     event->modifiers(), event->pointingDevice());
    copy.setTimestamp(event->timestamp());
    QCoreApplication::sendEvent(target, &copy);
    return true;
}

void BoardZoomView::mousePressEvent(QMouseEvent *event)
{
    if (boardChildAt(event->position(), nullptr)) {
        m_pressed = boardChildAt(event->position(), nullptr);
        forward(event);
        return;
    }
    // No child is under the pointer, so this may start a drag of the window: left button only, on
    // the board's own area, and not in full screen.
    m_pressed = nullptr;
    const QPointF onBoard = (event->position() - QPointF(m_origin)) / qreal(m_zoom);
    if (m_fullScreen || event->button() != Qt::LeftButton
        || !QRectF(QPointF(0, 0), QSizeF(m_board.size())).contains(onBoard)) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Leaves the move to the window system where it can do it; on Wayland a client cannot place
    // its own window. The manual drag below is the fallback.
    if (QWindow *window = windowHandle(); window && window->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void BoardZoomView::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_dragOffset);
        return;
    }
    if (m_pressed)
        forward(event);
}

void BoardZoomView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    if (m_pressed) {
        // Sent before m_pressed is cleared, as forward() finds the release's target there.
        forward(event);
        m_pressed = nullptr;
    }
}

// Qt sends this in place of the second press of a double-click. The child is remembered as in a
// press, so the release that follows reaches it.
void BoardZoomView::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (QWidget *child = boardChildAt(event->position(), nullptr)) {
        m_pressed = child;
        forward(event);
    }
}

void BoardZoomView::contextMenuEvent(QContextMenuEvent *event) { Q_EMIT contextMenuRequested(event->globalPos()); }

void BoardZoomView::moveEvent(QMoveEvent *event)
{
    // The display window stands where the board is seen, so its position is
    // the one kept.
    if (!m_fullScreen && isVisible())
        m_board.move(pos());
    QWidget::moveEvent(event);
}

void BoardZoomView::closeEvent(QCloseEvent *event)
{
    // Like the display window: the program ends through the control panel.
    event->ignore();
}

// The view has no parent, so the destructor deletes it. The keys are installed on both windows
// because a QShortcut acts only in its own window, and either may be the one in front.
BoardZoom::BoardZoom(Form1 &board, QString viewFile)
    : m_board(board)
    , m_viewFile(std::move(viewFile))
    , m_view(new BoardZoomView(board))
{
    m_refresh.setInterval(kRefreshMs);
    connect(&m_refresh, &QTimer::timeout, m_view, &BoardZoomView::refresh);
    connect(m_view, &BoardZoomView::contextMenuRequested, this, &BoardZoom::showMenu);
    board.installEventFilter(this);
    installKeys(&board);
    installKeys(m_view);
}

BoardZoom::~BoardZoom()
{
    m_board.removeEventFilter(this);
    delete m_view;
}

QString BoardZoom::defaultViewFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QStringLiteral("/carnea/view.ini");
}

// Applies the stored zoom without writing it back. An empty file name turns keeping off, and a
// missing entry counts as 1. A number out of range is clamped, so 0 becomes 1.
void BoardZoom::restore()
{
    if (m_viewFile.isEmpty())
        return;
    const int zoom = readViewNumber(m_viewFile, kSection, kZoomKey).value_or(1);
    if (zoom != 1) {
        m_zoom = std::clamp(zoom, 1, kMaxZoom);
        apply();
    }
}

void BoardZoom::save() const
{
    if (!m_viewFile.isEmpty())
        writeViewNumber(m_viewFile, kSection, kZoomKey, m_zoom, QStringLiteral("the zoom"));
}

// Choosing a zoom also leaves full screen. The clamped value is what gets saved, not the one asked
// for.
void BoardZoom::setZoom(int zoom)
{
    m_zoom = std::clamp(zoom, 1, kMaxZoom);
    m_fullScreen = false;
    apply();
    save();
}

// Leaves m_zoom alone and saves nothing, so ending full screen returns to the zoom chosen before.
// Without a screen given, the one the board is on is used.
void BoardZoom::setFullScreen(bool on, QScreen *screen)
{
    m_fullScreen = on;
    m_screen = screen ? screen : m_board.screen();
    apply();
}

// Brings both windows in line with m_zoom and m_fullScreen. The board's WA_DontShowOnScreen
// attribute tells whether the view already stands in for it, so going from one zoom to another
// does not hide and show the board again.
void BoardZoom::apply()
{
    const bool zoomed = m_fullScreen || m_zoom > 1;
    const bool offScreen = m_board.testAttribute(Qt::WA_DontShowOnScreen);
    if (zoomed && !offScreen) {
        // Shown, but not on the screen: it goes on painting for the view.
        m_switching = true;
        const bool shown = m_board.isVisible();
        // The attribute matters when a window is shown, so the board is hidden around the change.
        // m_switching keeps eventFilter() from taking this hide for the program's end.
        m_board.hide();
        m_board.setAttribute(Qt::WA_DontShowOnScreen, true);
        if (shown)
            m_board.show();
        m_switching = false;
    }
    if (zoomed) {
        if (m_fullScreen)
            m_view->showFullScreenOn(m_screen ? m_screen.data() : m_board.screen());
        else
            m_view->showZoomed(m_zoom);
        m_view->raise();
        m_view->activateWindow();
        m_refresh.start();
        return;
    }
    m_refresh.stop();
    m_view->hide();
    if (offScreen) {
        m_switching = true;
        m_board.hide();
        m_board.setAttribute(Qt::WA_DontShowOnScreen, false);
        m_board.show();
        m_board.applyOutline();
        m_switching = false;
    }
}

void BoardZoom::installKeys(QWidget *window)
{
    // The digit keys follow one another from Key_0, so z = 2 gives Alt+2. z is captured by value,
    // as each shortcut needs its own number.
    for (int z = 1; z <= kMaxZoom; ++z) {
        auto *key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + z)), window);
        connect(key, &QShortcut::activated, this, [this, z] { setZoom(z); });
    }
    auto *full = new QShortcut(QKeySequence(Qt::Key_F11), window);
    connect(full, &QShortcut::activated, this, [this] { setFullScreen(!m_fullScreen); });
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(leave, &QShortcut::activated, this, [this] {
        if (m_fullScreen)
            setFullScreen(false);
    });
}

void BoardZoom::showMenu(const QPoint &globalPos)
{
    QMenu menu;
    auto *group = new QActionGroup(&menu);
    for (int z = 1; z <= kMaxZoom; ++z) {
        QAction *a = menu.addAction(QStringLiteral("%1倍").arg(z));
        a->setShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + z)));
        a->setCheckable(true);
        // In full screen no zoom is ticked, though m_zoom still holds the one to return to.
        a->setChecked(!m_fullScreen && z == m_zoom);
        group->addAction(a);
        connect(a, &QAction::triggered, this, [this, z] { setZoom(z); });
    }
    menu.addSeparator();
    QMenu *screens = menu.addMenu(QStringLiteral("全画面表示"));
    for (QScreen *s : QGuiApplication::screens()) {
        const QRect g = s->geometry();
        QAction *a = screens->addAction(QStringLiteral("%1 (%2×%3)").arg(s->name()).arg(g.width()).arg(g.height()));
        // The menu runs its own event loop, and a screen can be unplugged meanwhile. The guarded
        // pointer is null then, and the entry does nothing.
        QPointer<QScreen> target(s);
        connect(a, &QAction::triggered, this, [this, target] {
            if (target)
                setFullScreen(true, target);
        });
    }
    if (m_fullScreen) {
        QAction *a = menu.addAction(QStringLiteral("全画面表示を終了"));
        a->setShortcut(QKeySequence(Qt::Key_Escape));
        connect(a, &QAction::triggered, this, [this] { setFullScreen(false); });
    }
    menu.exec(globalPos);
}

// Watches the display window itself. A context menu request is answered here and goes no further;
// a hide is only noted and still reaches the window.
bool BoardZoom::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_board) {
        if (event->type() == QEvent::ContextMenu) {
            showMenu(static_cast<QContextMenuEvent *>(event)->globalPos());
            return true;
        }
        // The program's end hides the display window: the view goes too.
        if (event->type() == QEvent::Hide && !m_switching) {
            // Stopped along with the view, so the hidden board is no longer rendered at every
            // tick.
            m_refresh.stop();
            m_view->hide();
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace carnea
