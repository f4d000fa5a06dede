// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/firstexposure.h"

#include <QCoreApplication>
#include <QEvent>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <utility>

namespace carnea {
namespace {

// Watches the windows' events until each was exposed, then queues the call
// and goes.
class ExposureWatch : public QObject
{
public:
    ExposureWatch(const QList<QWindow *> &windows, std::function<void()> call)
        : QObject(QCoreApplication::instance())
        , m_call(std::move(call))
    {
        for (QWindow *window : windows) {
            m_waiting.append(window);
            // An event filter sees each event before the window does, and the watch is a child of
            // the application, so it needs no other owner while it waits.
            window->installEventFilter(this);
            // A window that goes before it was exposed is not waited for.
            connect(window, &QObject::destroyed, this, [this, window] { exposed(window); });
        }
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Expose) {
            auto *window = static_cast<QWindow *>(watched);
            // Qt also sends an Expose event when a window stops being exposed, so the event type
            // alone does not prove that the window can be seen.
            if (window->isExposed())
                exposed(window);
        }
        // False passes the event on, so the window still handles the expose and paints.
        return false;
    }

private:
    void exposed(QWindow *window)
    {
        // The destroyed connection outlives the first exposure, so a window counted earlier comes
        // here again when it goes; it is no longer in the list and is ignored.
        if (!m_waiting.removeOne(window))
            return;
        window->removeEventFilter(this);
        if (!m_waiting.isEmpty() || !m_call)
            return;
        // The timer's context is the application, not this watch, so deleting the watch does not
        // cancel the queued call.
        QTimer::singleShot(0, QCoreApplication::instance(), std::exchange(m_call, {}));
        deleteLater();
    }

    QList<QWindow *> m_waiting;
    std::function<void()> m_call;
};

} // namespace

void afterFirstExposure(const QList<QWidget *> &windows, std::function<void()> call)
{
    QList<QWindow *> waiting;
    for (QWidget *window : windows) {
        // The handle is null until the widget has a native window, and such a widget is not waited
        // for.
        QWindow *handle = window->windowHandle();
        if (handle && window->isVisible() && !handle->isExposed())
            waiting.append(handle);
    }
    if (waiting.isEmpty()) {
        QTimer::singleShot(0, QCoreApplication::instance(), std::move(call));
        return;
    }
    new ExposureWatch(waiting, std::move(call));
}

} // namespace carnea
