// SPDX-License-Identifier: GPL-3.0-or-later
// Where the children of the display window stand, in twips from the window's
// top left corner (15 twips to a pixel at 96 dots per inch). The display window
// and the built-in panel picture both take their places from here, so the
// picture's cell fields always lie under the cells.
#pragma once

#include "core/base/twips.h"

#include <QPoint>
#include <QRect>

#include <array>

namespace carnea::board {

using carnea::twipsRect;
using carnea::twipsToPx;

constexpr int kWindowWidthTwips = 9480;
constexpr int kWindowHeightTwips = 4830;
constexpr int kWindowWidth = twipsToPx(kWindowWidthTwips);   // 632
constexpr int kWindowHeight = twipsToPx(kWindowHeightTwips); // 322

constexpr int kCellWidthTwips = 780;
constexpr int kCellHeightTwips = 300;
constexpr int kLabelHeightTwips = 240;
constexpr int kLabelAboveCellTwips = 255;

constexpr std::array<int, 5> kRowTopTwips{2010, 2565, 3105, 3645, 4200};
// Rows 0 to 2 and rows 3 and 4 have their own column edges.
constexpr std::array<int, 10> kUpperColumnsTwips{705, 1556, 2407, 3258, 4109, 4960, 5811, 6662, 7513, 8370};
constexpr std::array<int, 10> kLowerColumnsTwips{705, 1558, 2411, 3264, 4117, 4970, 5823, 6676, 7529, 8385};

// Fare cell k = 1 .. 50: row (k - 1) div 10, column (k - 1) mod 10.
constexpr QRect cellRect(int k)
{
    const int row = (k - 1) / 10;
    const int column = (k - 1) % 10;
    const int left = row < 3 ? kUpperColumnsTwips[column] : kLowerColumnsTwips[column];
    return twipsRect(left, kRowTopTwips[row], kCellWidthTwips, kCellHeightTwips);
}

// Ticket-number label k = 1 .. 50: above its cell, on the column edges of row 0
// in every row.
constexpr QRect labelRect(int k)
{
    const int row = (k - 1) / 10;
    const int column = (k - 1) % 10;
    return twipsRect(kUpperColumnsTwips[column], kRowTopTwips[row] - kLabelAboveCellTwips, kCellWidthTwips,
                     kLabelHeightTwips);
}

constexpr QPoint kDegit0Pos{twipsToPx(975), twipsToPx(60)};
constexpr std::array<QPoint, 2> kTimeDegitPos{QPoint(twipsToPx(4320), twipsToPx(60)),
                                              QPoint(twipsToPx(4725), twipsToPx(60))};
constexpr QRect kTimeDegitRect0 = twipsRect(4320, 60, 390, 300);
constexpr QRect kChimeiRect = twipsRect(1635, 465, 6480, 840);

// The stop-name display's own frame is 432 pixels wide (its strip clips to it).
constexpr int kChimeiFrameWidth = 432;

} // namespace carnea::board
