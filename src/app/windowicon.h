// SPDX-License-Identifier: GPL-3.0-or-later
// The program's window icon: seven sizes, 16 to 256 pixels (data/icons),
// carried as the pixels the build decoded from the PNG files (packicon.cpp),
// so that start-up neither looks for an image reader nor decodes a PNG.
//
// Qt sets a window's icon twice as it makes the native window and converts
// every size back from its premultiplied pixmap each time. The control panel
// and the display window, shown at start, are given the carried pixels
// straight instead, once each (where the window system takes them: X11);
// windows made later (the options dialog, message boxes) get the same icon
// from Qt as the application's icon; so does a window shown in between (a
// message box of the settings load).
#pragma once

#include "platform/windowdecoration.h"

#include <QIcon>
#include <QList>
#include <QObject>

class QWidget;

namespace carnea {

class WindowIcon : public QObject
{
public:
    WindowIcon();

    // Gives a main window the icon; before it is first shown. Where the
    // window system does not take the pixels straight, the icon is made the
    // application's at once, for this window and every later one.
    void giveTo(QWidget &window);
    // Makes the icon the application's, for the windows made from now on.
    void giveToLaterWindows();

    // The icon: its pixmaps hold the carried pixels as they are (ARGB32,
    // not premultiplied), so Qt hands them on without converting them.
    [[nodiscard]] const QIcon &icon() const { return m_icon; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QIcon m_icon;
    IconProperty m_property;
    QList<QWidget *> m_windows;
    const quint32 *m_values = nullptr;
    qsizetype m_count = 0;
    bool m_given = false;
};

// The icon's sizes in the order the window system is given them.
inline constexpr int kWindowIconSizes[] = {16, 24, 32, 48, 64, 128, 256};

} // namespace carnea
