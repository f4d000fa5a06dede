// SPDX-License-Identifier: GPL-3.0-or-later
// Rounded window shapes: the region of a rectangle whose corners are cut to
// an ellipse of the given width and height, row by row, as a classic
// window system builds them. Right and bottom edges are exclusive, so
// (2, 2)-(28, 25) covers 26 x 23 pixels.
#pragma once

#include <QRegion>

namespace carnea {

QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);

} // namespace carnea
