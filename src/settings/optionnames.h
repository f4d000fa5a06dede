// What a screen reader says for the options dialog's controls: the words a
// sighted user reads beside each one. A text box, list or drop-down list is
// named by the label above or before it (the label becomes its buddy), a
// drop-down list in the gap of a caption by the words around the gap, a
// text box beside an option button by that button's caption, and every
// frame by its own title (without a name a frame nested in a page would be
// read with the page's title).
#pragma once

namespace carnea {

class OptionControls;

void nameOptionControls(const OptionControls &controls);

} // namespace carnea
