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

// Puts an icon on window's native window (made now if it is not yet) as the
// window system's own property, written once from count values in its layout
// (for each size the width, the height and the rows of ARGB values, not
// premultiplied), before the window is first shown. The window then keeps
// it: an application icon set later is not given to it again. False where
// the window system takes no such property (not X11) or the icon exceeds
// the largest request the server takes; the window is left as it was.
bool putIconPixels(QWidget &window, const quint32 *values, qsizetype count);

} // namespace carnea
