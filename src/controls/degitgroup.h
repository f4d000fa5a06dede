// SPDX-License-Identifier: GPL-3.0-or-later
// The fifty fare cells of the display window as a group: a double-click on
// one of them offers its setting dialog and, when the user confirms, gives
// all fifty the same zero rule, shift and zero filling.
#pragma once

#include "controls/k_degit.h"

#include <span>

class QWidget;

namespace carnea {

// The handler of a double-click on fareCells[i] (ticket numbers 1 to 50 in
// order). Does nothing when the clicked cell's UserSet is false. Otherwise
// disables controlPanel (may be null) while dialog is open and, when the
// dialog returns 1, sets Shift, FillZero and ZeroMode of every fare cell to
// the clicked cell's and assigns each cell's Value again so that it redraws.
// Returns the dialog's result, 0 when no dialog was offered.
qint32 Degit_DblClick(K_Degit &clicked, std::span<K_Degit *const> fareCells, QWidget *controlPanel,
                      const K_Degit::SettingDialog &dialog);

} // namespace carnea
