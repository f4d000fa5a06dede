// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in panel picture behind the display window: 632 x 322 pixels,
// drawn in code so it always lines up with the cell grid and the stop-name
// display (places from boardlayout.h).
#pragma once

#include <QImage>

namespace carnea {

// The picture; drawn once, then shared (QImage is implicitly shared).
QImage builtinPanelPicture();

} // namespace carnea
