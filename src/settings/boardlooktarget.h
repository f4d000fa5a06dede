// SPDX-License-Identifier: GPL-3.0-or-later
// The one way from the settings to the board: the settings file and the
// options dialog hand the record to it, and the board's look (app/boardlook.h)
// decides which value goes onto which cell, label or display. Nothing in the
// settings reaches a board widget itself.
#pragma once

#include "core/settings/settingsrecord.h"

#include <array>

namespace carnea {

class BoardLookTarget
{
public:
    virtual ~BoardLookTarget() = default;

    // A settings file was read: every fare cell takes its own digit settings
    // (DegitSetInfo), the cell colours and a blank; the clock cells take the
    // colours; the stop-name display its colours and "次は" prefix (its faces
    // wait for applyOptions).
    virtual void showLoadedSettings(const SettingsRecord &record) = 0;
    // The backlight again with the panel settings as they now stand.
    virtual void reapplyBacklight() = 0;
    // Everything the options give the board: the ticket-number labels, the
    // cell and clock colours, the stop-name display, then the backlight. A
    // failure stops at its step and is thrown on.
    virtual void applyOptions(const SettingsRecord &record) = 0;
    // The fare cells' own digit settings as they stand, for a save.
    [[nodiscard]] virtual std::array<DegitSetEntry, kFareCellCount> cellSettings() const = 0;
};

} // namespace carnea
