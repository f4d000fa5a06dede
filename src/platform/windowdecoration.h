// SPDX-License-Identifier: GPL-3.0-or-later
// What the window manager draws around a window and shows for it. A fixed
// dialog that must be left only by its own button asks for a title bar and
// a border, nothing else: no window menu, no minimise, maximise or close
// box, and moving as its only function. A window manager that does not
// honour the request still draws its own buttons; the dialog itself then
// refuses to be closed and comes back at once when minimised. The main
// windows are given their icon straight from the pixels the program
// carries.
#pragma once

#include <QtGlobal>

class QWidget;

namespace carnea {

// Asks for a title and a border only on window's native window (made when
// needed). Call it again after the window was made anew; harmless where the
// window system has no such request.
void askForTitleAndBorderOnly(QWidget &window);

// The window system's own icon property of windows. Its name is asked of
// the server as this is made, so that the first icon put, while the windows
// are made, does not wait for the answer. Made after the application, gone
// before it.
class IconProperty
{
public:
    IconProperty();
    ~IconProperty();
    IconProperty(const IconProperty &) = delete;
    IconProperty &operator=(const IconProperty &) = delete;

    // Puts an icon on window's native window (made now if it is not yet),
    // written once from count values in its layout (for each size the
    // width, the height and the rows of ARGB values, not premultiplied),
    // before the window is first shown. The window then keeps it: an
    // application icon set later is not given to it again. False where the
    // window system takes no such property (not X11) or the icon exceeds
    // the largest request the server takes; the window is left as it was.
    bool put(QWidget &window, const quint32 *values, qsizetype count);

private:
    void *m_connection = nullptr;
    unsigned int m_request = 0;
    quint32 m_atom = 0;
    bool m_answered = false;
};

} // namespace carnea
