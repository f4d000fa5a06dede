// SPDX-License-Identifier: GPL-3.0-or-later
// Placing a top-level window by its outer corner (the window manager's frame
// included). Many window managers report the frame only after the window is
// shown, so a window placed before that would end up off by the frame's
// size; the placement is made again as soon as the frame is known (at a
// paint, a move or an activation of the window), unless something else has
// moved the window in between (the settings file, the user). A corner
// placement is made again until the frame stands in the corner: under load
// the window manager can first put the window where it likes and only then
// carry out the program's first move, so that the frame ends up off by its
// border.
#pragma once

#include <QObject>
#include <QPoint>
#include <QRect>

#include <optional>

class QWidget;

namespace carnea {

class WindowPlacement : public QObject
{
    Q_OBJECT

public:
    // Watches window's events; window owns the placement.
    explicit WindowPlacement(QWidget &window);

    // Puts the window's bottom right corner (frame included) on that of
    // screen.
    void placeAtBottomRight(const QRect &screen);
    // Puts the window's top left corner (frame included) at topLeft.
    void placeFrameAt(const QPoint &topLeft);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // The second placement, once the frame is known.
    void placeAgainWhenFramed();
    void moveToBottomRight(const QRect &screen);
    [[nodiscard]] bool frameKnown() const;

    QWidget &m_window;
    // The screen of a pending corner placement (invalid: none pending) and
    // how many times it was made again.
    QRect m_cornerScreen;
    int m_cornerRetries = 0;
    // The target of a pending top-left placement and where the client area
    // stood after the first.
    std::optional<QPoint> m_frameTarget;
    QPoint m_frameClientAt;
};

} // namespace carnea
