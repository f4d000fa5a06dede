// SPDX-License-Identifier: GPL-3.0-or-later
// What a screen reader says for the board's and the panel's controls: the
// words a sighted user reads on and beside them, in the order they read
// them. A fare cell is read with the ticket number above it ("整理券 1
// 170円", "整理券 1 運賃なし" when it shows nothing), the stop-name display
// with the prefix it shows ("次は 市役所前").
#pragma once

#include <QString>
#include <QStringView>

namespace carnea {

// The words a label shows, as a reader says them: full-width digits and
// letters as ordinary ones, the spaces that spread a word ("な し") left
// out, the leading zeros of a number dropped ("０１" is "1").
QString spokenLabelText(QStringView labelText);

// The name of fare cell `cell` (1 .. 50) under a ticket-number label showing
// labelText: "整理券 N" for a number, the label's word for a word ("券なし"),
// "整理券 <cell>" for an empty label.
QString fareCellLabel(int cell, QStringView labelText);

// How a cell under label reads what it shows: shown followed by unit, or
// blank when it shows nothing; the label first when there is one. Without a
// label and a blank text the cell reads as what it shows.
QString spokenCellText(const QString &label, QStringView shown, const QString &unit, const QString &blank);

// The unit and the blank text of a cell that shows a fare.
inline QString fareUnit() { return QStringLiteral("円"); }
inline QString noFareText() { return QStringLiteral("運賃なし"); }

// The stop-name display showing name, with or without the "次は" prefix in
// front of it. Empty for the blank display.
QString spokenStopName(const QString &name, bool prefixShown);

// The name of digit list `digit` (0-based, left to right) of the route
// ("系統 1桁目") or of the section ("区間 1桁目").
QString digitListName(bool route, int digit);

} // namespace carnea
