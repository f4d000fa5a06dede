// SPDX-License-Identifier: GPL-3.0-or-later
// The settings file as text: a dump that names every field with its value,
// the way back from an edited dump to the bytes, and a check that lists what
// is wrong with a file. dump then build gives the same bytes for every file
// that holds all its fields.
#pragma once

#include "core/settings/in4format.h"

#include <QByteArray>
#include <QStringList>

namespace carnea::in4text {

// One line a field, grouped by item:
//   [2 PanelInfo]
//   SeiriNumColorOff = 0x00008000
//   SeiriNumStyle = 0
//   PanelAuto = chosen
//   PanelOffFile = "C:\\panels\\off.bmp"
// Texts are quoted (\" and \\ escaped), or given as bytes:8A C2 ... when
// their bytes are no text CP932 gives back unchanged. Options read "chosen"
// or "not chosen" (another stored number stays a number). A file that ends
// early is dumped as far as it goes.
QByteArray dump(const in4::RawFile &file);

struct BuildResult
{
    QByteArray bytes;   // empty when errors is not empty
    QStringList errors; // "line 12: ..." and the fields missing
};

// The bytes of a dump: every field exactly once, by name, in any order.
BuildResult build(const QByteArray &text);

// Every problem of a file: its length against the layout, where a short
// file ends, values that the program refuses on loading (a list index
// beyond its list, a check other than 0 or 1), option groups with more or
// fewer than one chosen button, a cell count other than 50, bytes behind
// the layout, texts that are no valid CP932.
QStringList check(const QByteArray &bytes);

} // namespace carnea::in4text
