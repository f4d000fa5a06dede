// SPDX-License-Identifier: GPL-3.0-or-later
// Colours as the settings record and the controls store them: 0x00BBGGRR,
// red in the lowest byte.
#pragma once

#include <QtGlobal>

namespace carnea {

// 0x00BBGGRR to an opaque 0xAARRGGBB (a QRgb; QColor takes it as it is).
constexpr quint32 rgbFromColour(quint32 colour)
{
    return 0xFF000000u | ((colour & 0xFFu) << 16) | (colour & 0xFF00u) | ((colour >> 16) & 0xFFu);
}

// A QRgb (alpha ignored) to 0x00BBGGRR.
constexpr quint32 colourFromRgb(quint32 rgb) { return ((rgb >> 16) & 0xFFu) | (rgb & 0xFF00u) | ((rgb & 0xFFu) << 16); }

} // namespace carnea
