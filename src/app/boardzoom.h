// SPDX-License-Identifier: GPL-3.0-or-later
// Zoom and full screen for the display window. At 1x the display window is
// on screen as it is. At 2x, 3x and 4x, and in full screen, the display
// window goes on living off screen (it stays "shown", so everything on it
// keeps painting and scrolling) and a zoom window shows its picture with
// every pixel made a block of zoom x zoom pixels, nothing smoothed: the
// rounded outline scaled the same way, a left-button press on the board's
// own surface drags it (the display window moves along, so its position is
// the one the settings file keeps), and presses and double-clicks on the
// cells reach the cells. Full screen puts the board, at the largest whole
// zoom that fits, in the middle of a chosen screen on black.
//
// The zoom is chosen from the board's context menu or by keys (Alt+1 ..
// Alt+4, F11 full screen, Esc back) and remembered in the user's
// configuration folder (carnea/view.ini), not in the board's settings file.
#pragma once

#include <QImage>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>

class QMenu;
class QScreen;

namespace carnea {

class Form1;

class BoardZoomView : public QWidget
{
    Q_OBJECT
public:
    explicit BoardZoomView(Form1 &board);

    // Shows the board's picture at zoom (whole pixels), the window sized to
    // it; in full screen the window covers screen and centres the board.
    void showZoomed(int zoom);
    void showFullScreenOn(QScreen *screen);
    [[nodiscard]] int zoom() const { return m_zoom; }
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }
    // Where the board's top left corner stands in the window.
    [[nodiscard]] QPoint boardOrigin() const { return m_origin; }
    // Takes the board's picture again and repaints when it changed.
    void refresh();
    [[nodiscard]] const QImage &boardPicture() const { return m_picture; }

Q_SIGNALS:
    void contextMenuRequested(const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void moveEvent(QMoveEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    // The board's child under a point of this window, with the point in the
    // child's coordinates; null on the board's own surface or outside it.
    QWidget *boardChildAt(const QPointF &pos, QPointF *local) const;
    bool forward(QMouseEvent *event);
    void applyOutline();

    Form1 &m_board;
    QImage m_picture;
    QImage m_scaled;
    int m_zoom = 1;
    bool m_fullScreen = false;
    QPoint m_origin;
    bool m_dragging = false;
    QPoint m_dragOffset;
    QPointer<QWidget> m_pressed;
};

class BoardZoom : public QObject
{
    Q_OBJECT
public:
    static constexpr int kMaxZoom = 4;

    // viewFile: where the zoom is remembered (defaultViewFile() for the
    // program; tests give a file of their own, or none).
    BoardZoom(Form1 &board, QString viewFile);
    ~BoardZoom() override;

    // ~/.config/carnea/view.ini.
    static QString defaultViewFile();

    // The zoom remembered, applied once the board is shown.
    void restore();

    // 1 .. 4; other values are brought into that range.
    void setZoom(int zoom);
    [[nodiscard]] int zoom() const { return m_zoom; }
    // Full screen on screen (the board's screen when null), or back.
    void setFullScreen(bool on, QScreen *screen = nullptr);
    [[nodiscard]] bool fullScreen() const { return m_fullScreen; }

    // The zoom window (exists from the first zoom or full screen on).
    [[nodiscard]] BoardZoomView *view() const { return m_view; }

    // The keys on a window (the board, the zoom window, the control panel).
    void installKeys(QWidget *window);
    // The board's context menu.
    void showMenu(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void apply();
    void save() const;

    Form1 &m_board;
    QString m_viewFile;
    BoardZoomView *m_view = nullptr;
    QTimer m_refresh;
    int m_zoom = 1;
    bool m_fullScreen = false;
    QPointer<QScreen> m_screen;
    // Set while the display window is hidden and shown again on purpose.
    bool m_switching = false;
};

// image with every pixel made a block of zoom x zoom pixels.
QImage scaledByWholePixels(const QImage &image, int zoom);

} // namespace carnea
