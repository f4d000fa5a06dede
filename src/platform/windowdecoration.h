// SPDX-License-Identifier: GPL-3.0-or-later
// What the window manager draws around a window. A fixed dialog that must be
// left only by its own button asks for a title bar and a border, nothing
// else: no window menu, no minimise, maximise or close box, and moving as
// its only function. A window manager that does not honour the request
// still draws its own buttons; the dialog itself then refuses to be closed
// and comes back at once when minimised.
#pragma once

class QWidget;

namespace carnea {

// Asks for a title and a border only on window's native window (made when
// needed). Call it again after the window was made anew; harmless where the
// window system has no such request.
void askForTitleAndBorderOnly(QWidget &window);

} // namespace carnea
