// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/windowplacement.h"

#include <QEvent>
#include <QWidget>

namespace carnea {
namespace {

// How many times a corner placement is made again once the frame is known.
constexpr int kCornerRetries = 3;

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
    m_cornerRetries = 0;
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
    // Until the frame is known, where the window stands is the window
    // manager's doing (the settings file places by placeFrameAt, which ends
    // this, and the user cannot move a window without its frame); then it
    // is moved until the frame stands in the corner, a few times at most
    // (a window manager that keeps its own placement is left to it).
    if (!m_cornerScreen.isValid() || !frameKnown())
        return;
    if (m_window.frameGeometry().bottomRight() == m_cornerScreen.bottomRight() || m_cornerRetries >= kCornerRetries) {
        m_cornerScreen = QRect();
        return;
    }
    ++m_cornerRetries;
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
