// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of the ticket-number labels above the fifty fare cells, by
// numbering style and leading-zero choice. Pure text: the display window puts
// the result on its labels (Form1::SeirikenNumSet).
#pragma once

#include <QString>

#include <array>
#include <optional>

namespace carnea {

constexpr int kSeiriLabelCount = 50;
constexpr int kSeiriStyleCount = 12;

// The face label 1 gets: the digit face, or the Gothic face for a word.
enum class SeiriLabelFace { Number, Gothic };

struct SeiriLabelTexts
{
    SeiriLabelFace label1Face = SeiriLabelFace::Number;
    // text[k] for label k = 1 .. 50; nullopt leaves the label's text as it is.
    // text[0] is never set (label 0 is never written).
    std::array<std::optional<QString>, kSeiriLabelCount + 1> text;
};

// n in decimal, at least two digits when zeroPad, every digit full-width.
QString seiriNumberText(int n, bool zeroPad);

// The word of label 1 for styles 2 .. 11 ("な し", "無 券", "券なし",
// "券無し", empty); empty for every other style.
QString seiriLabel1Word(int style);

// What SeirikenNumSet writes. style is the chosen entry of the style list
// (-1 when none is chosen); any non-zero zeroPad means the leading zero.
// Styles below 2 only give label 1 the digit face before the numbers; a style
// outside 0 .. 11 stops after label 1 (a negative one without touching its
// text, one above 11 with the empty word in the Gothic face).
SeiriLabelTexts SeirikenNumTexts(qint16 style, qint16 zeroPad);

} // namespace carnea
