// SPDX-License-Identifier: GPL-3.0-or-later
// Positions and sizes of windows and controls are laid out in twips (1/1440
// inch); at 96 dots per inch 15 twips make a pixel.
#pragma once

#include <QRect>

namespace carnea {

constexpr int kTwipsPerPixel = 15;

constexpr int twipsToPx(int twips)
{
    // Rounded to the nearest pixel, as the window system places controls.
    return twips >= 0 ? (twips + 7) / 15 : -((-twips + 7) / 15);
}

constexpr QRect twipsRect(int left, int top, int width, int height)
{
    return QRect(twipsToPx(left), twipsToPx(top), twipsToPx(width), twipsToPx(height));
}

} // namespace carnea
