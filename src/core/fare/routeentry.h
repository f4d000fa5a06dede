// SPDX-License-Identifier: GPL-3.0-or-later
// Route and section entry on the control panel: the keypad's state and the
// reading of an entry into route text and section number.
#pragma once

#include <QString>

#include <span>

namespace carnea {

constexpr int kKeypadRouteKey = 10;   // "系統"
constexpr int kKeypadSectionKey = 11; // "区間"
constexpr int kRouteDigits = 5;
constexpr int kSectionDigits = 3;

// The keypad of the control panel. Digits go to the section until "系統" is
// pressed; "系統" and "区間" clear their whole entry; a full entry ignores
// further digits.
struct KeypadEntry
{
    QString routeLabel;      // Label2(0)
    QString sectionLabel;    // Label2(2)
    qint16 KeypadTarget = 0; // -1: route, anything else: section

    void press(int index);
};

// The selected items of digit lists joined left to right; an entry of -1
// (no selection) adds nothing.
QString joinListDigits(std::span<const int> selectedRows);

// The section of an entry text: its numeric value, 0 (also for the empty
// text) becoming 1 and anything above 300 becoming 300.
qint16 sectionFromText(const QString &text);

// The route number of a route text: its value without leading zeros, "0" for
// the empty text.
QString routeNumberText(const QString &routeText);

// Appends the platform's separator to a folder that is not empty and does not
// end in one.
QString withTrailingSeparator(const QString &folder);

} // namespace carnea
