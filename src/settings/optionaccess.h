// SPDX-License-Identifier: GPL-3.0-or-later
// The options dialog for the keyboard and the screen reader. Tab goes
// through the page in front and ends at "OK". A screen reader says for each
// control the words a sighted user reads beside it. A text box, list or drop-down list is
// named by the label above or before it (the label becomes its buddy), a
// drop-down list in the gap of a caption by the words around the gap, a
// text box beside an option button by that button's caption, and every
// frame by its own title (without a name a frame nested in a page would be
// read with the page's title).
#pragma once

namespace carnea {

class OptionControls;

void nameOptionControls(const OptionControls &controls);
// "OK" last in the Tab order, after the controls of the page in front.
void putOkLast(const OptionControls &controls);

} // namespace carnea
