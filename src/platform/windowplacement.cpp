// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowplacement.h"

#include <QEvent>
#include <QWidget>

namespace carnea {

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
    const QSize outer = m_window.frameGeometry().size();
    m_window.move(screen.left() + screen.width() - outer.width(), screen.top() + screen.height() - outer.height());
    if (!frameKnown()) {
        m_cornerScreen = screen;
        m_cornerClientAt = m_window.geometry().topLeft();
    }
}

void WindowPlacement::placeFrameAt(const QPoint &topLeft)
{
    m_cornerScreen = QRect();
    m_frameTarget.reset();
    m_window.move(topLeft);
    if (!frameKnown()) {
        m_frameTarget = topLeft;
        m_frameClientAt = m_window.geometry().topLeft();
    }
}

void WindowPlacement::placeAgainWhenFramed()
{
    if (m_frameTarget) {
        const QPoint target = *m_frameTarget;
        if (m_window.geometry().topLeft() != m_frameClientAt) {
            m_frameTarget.reset();
        } else if (frameKnown()) {
            m_frameTarget.reset();
            if (m_window.frameGeometry().topLeft() != target)
                m_window.move(target);
        }
    }
    if (!m_cornerScreen.isValid())
        return;
    // Moved by something else since (the window manager only adds its frame
    // around the client area, which stays where it was).
    if (m_window.geometry().topLeft() != m_cornerClientAt) {
        m_cornerScreen = QRect();
        return;
    }
    if (!frameKnown())
        return;
    const QRect screen = m_cornerScreen;
    m_cornerScreen = QRect();
    if (m_window.frameGeometry().bottomRight() != screen.bottomRight())
        placeAtBottomRight(screen);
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
