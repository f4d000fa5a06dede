// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/windowicon.h"

#include "platform/windowdecoration.h"

#include <QApplication>
#include <QEvent>
#include <QPixmap>
#include <QResource>
#include <QWidget>

#include <utility>

namespace carnea {
namespace {

// The pixels as the build wrote them (packicon.cpp), uncompressed in the
// program's resources: for each size its width, its height and its rows of
// ARGB32 values in this machine's byte order. Null when they are missing or
// not of the sizes expected.
const quint32 *carriedPixels(qsizetype &count)
{
    const QResource resource(QStringLiteral(":/carnea/windowicon.argb32"));
    qint64 expected = 0;
    for (const int size : kWindowIconSizes)
        expected += 2 + qint64(size) * size;
    // Resources are laid out at 32-bit boundaries when not compressed; the
    // values are read where they lie.
    if (!resource.isValid() || resource.compressionAlgorithm() != QResource::NoCompression
        || resource.size() != expected * 4 || reinterpret_cast<quintptr>(resource.data()) % alignof(quint32) != 0)
        return nullptr;
    const auto *values = reinterpret_cast<const quint32 *>(resource.data());
    qsizetype at = 0;
    for (const int size : kWindowIconSizes) {
        if (values[at] != quint32(size) || values[at + 1] != quint32(size))
            return nullptr;
        at += 2 + qsizetype(size) * size;
    }
    count = at;
    return values;
}

} // namespace

WindowIcon::WindowIcon()
{
    m_values = carriedPixels(m_count);
    if (!m_values)
        return;
    // Any other window shown before the application's icon is set gets it
    // then, before the window is mapped.
    qApp->installEventFilter(this);
    qsizetype at = 0;
    for (const int size : kWindowIconSizes) {
        const QImage image(reinterpret_cast<const uchar *>(m_values + at + 2), size, size, size * 4,
                           QImage::Format_ARGB32);
        m_icon.addPixmap(QPixmap::fromImage(image, Qt::NoFormatConversion));
        at += 2 + qsizetype(size) * size;
    }
}

void WindowIcon::giveTo(QWidget &window)
{
    if (m_given || !m_values)
        return;
    if (m_property.put(window, m_values, m_count))
        m_windows.append(&window);
    else
        giveToLaterWindows();
}

void WindowIcon::giveToLaterWindows()
{
    if (std::exchange(m_given, true))
        return;
    qApp->removeEventFilter(this);
    QApplication::setWindowIcon(m_icon);
}

bool WindowIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->isWindow() && !m_windows.contains(widget))
            giveToLaterWindows();
    }
    return false;
}

} // namespace carnea
