// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowplacement.h"

#include <QEvent>
#include <QWidget>

namespace carnea {
namespace {

// How many times a placement is made again once the frame is known.
constexpr int kRetries = 3;

} // namespace

WindowPlacement::WindowPlacement(QWidget &window)
    : QObject(&window)
    , m_window(window)
{
    window.installEventFilter(this);
}

bool WindowPlacement::frameKnown() const
{
    // A frame the size of the client area is one the window manager has not
    // reported yet (or none at all).
    return m_window.frameGeometry().size() != m_window.size();
}

void WindowPlacement::placeAtBottomRight(const QRect &screen)
{
    m_cornerScreen = QRect();
    m_frameTarget.reset();
    m_retries = 0;
    moveToBottomRight(screen);
    if (!frameKnown())
        m_cornerScreen = screen;
}

void WindowPlacement::moveToBottomRight(const QRect &screen)
{
    const QSize outer = m_window.frameGeometry().size();
    m_window.move(screen.left() + screen.width() - outer.width(), screen.top() + screen.height() - outer.height());
}

void WindowPlacement::placeFrameAt(const QPoint &topLeft)
{
    m_cornerScreen = QRect();
    m_frameTarget.reset();
    m_retries = 0;
    m_window.move(topLeft);
    if (!frameKnown())
        m_frameTarget = topLeft;
}

void WindowPlacement::placeAgainWhenFramed()
{
    // Until the frame is known, where the window stands is the window
    // manager's doing (the user cannot move a window without its frame, and
    // a new placement ends the pending one); then it is moved until its
    // frame stands where it was asked to, a few times at most (a window
    // manager that keeps its own placement is left to it).
    if ((!m_frameTarget && !m_cornerScreen.isValid()) || !frameKnown())
        return;
    const QRect frame = m_window.frameGeometry();
    const bool placed = m_frameTarget ? frame.topLeft() == *m_frameTarget
                                      : frame.bottomRight() == m_cornerScreen.bottomRight();
    if (placed || m_retries >= kRetries) {
        m_frameTarget.reset();
        m_cornerScreen = QRect();
        return;
    }
    ++m_retries;
    if (m_frameTarget)
        m_window.move(*m_frameTarget);
    else
        moveToBottomRight(m_cornerScreen);
}

bool WindowPlacement::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == &m_window) {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::Move:
        case QEvent::ActivationChange:
            placeAgainWhenFramed();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}

} // namespace carnea
