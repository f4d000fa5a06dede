// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/roundregion.h"

#include <QRect>

#include <algorithm>
#include <cmath>

namespace carnea {

QRegion roundRectRegion(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight)
{
    const int width = right - left;
    const int height = bottom - top;
    if (width <= 0 || height <= 0)
        return {};
    const double rx = std::min(ellipseWidth, width) / 2.0;
    const double ry = std::min(ellipseHeight, height) / 2.0;
    if (rx <= 0 || ry <= 0)
        return QRegion(left, top, width, height);

    QRegion region;
    for (int row = 0; row < height; ++row) {
        // Distance of the row's centre from the nearer edge.
        const double fromEdge = std::min(row, height - 1 - row) + 0.5;
        int inset = 0;
        if (fromEdge < ry) {
            const double dy = (ry - fromEdge) / ry;
            inset = static_cast<int>(std::lround(rx - rx * std::sqrt(std::max(0.0, 1 - dy * dy))));
            // Even the smallest ellipse takes the corner pixels off, so that
            // a 2 x 2 corner still shows as rounded.
            if (inset == 0 && fromEdge < 1 && rx >= 1)
                inset = 1;
        }
        region += QRect(left + inset, top + row, width - 2 * inset, 1);
    }
    return region;
}

} // namespace carnea
