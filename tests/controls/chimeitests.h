// SPDX-License-Identifier: GPL-3.0-or-later
// What the stop-name display's tests share: the colours they draw with and
// ways to look at the strip's pixels.
#pragma once

#include "controls/chimeictl_c2.h"

#include <QImage>

namespace carnea::test {

inline constexpr quint32 kBack = 0x808080;
inline constexpr quint32 kName = 0x00BEFF;
inline constexpr quint32 kPrefix = 0x79B9FF;

inline QRgb rgb(quint32 bgr) { return rgbFromColour(bgr); }

// The 54 x 56 cell of the strip image at x.
inline QImage cellAt(const QImage &strip, int x) { return strip.copy(x, 0, ChimeiLayout::kCellWidth, strip.height()); }

inline int countColour(const QImage &image, QRgb colour)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += image.pixel(x, y) == colour ? 1 : 0;
    return n;
}

} // namespace carnea::test
