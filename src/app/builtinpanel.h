// SPDX-License-Identifier: GPL-3.0-or-later
// The built-in panel picture behind the display window: 632 x 322 pixels,
// drawn in code so it always lines up with the cell grid and the stop-name
// display (places from boardlayout.h).
//
// The program is built with the picture already drawn (the build runs
// drawBuiltinPanel and keeps the result in the program's resources), so
// that start-up neither draws it nor loads the Mincho face for the two
// characters of 運賃; a program built without it draws it at its first use.
#pragma once

#include <QImage>

namespace carnea {

// The picture; read or drawn once, then shared (QImage is implicitly shared).
QImage builtinPanelPicture();

// Draws the picture now (needs a QGuiApplication for the faces).
QImage drawBuiltinPanel();

} // namespace carnea
