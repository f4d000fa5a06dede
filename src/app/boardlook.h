// SPDX-License-Identifier: GPL-3.0-or-later
// The board's look: the one place that puts options onto the board's
// widgets. It knows which colour goes on which cell, which labels show in
// which style and colour, what the stop-name display takes, and which panel
// picture and label colour a backlight state shows; the settings file and
// the options dialog only hand it the record (settings/boardlooktarget.h),
// the control panel's backlight buttons the state chosen.
#pragma once

#include "settings/boardlooktarget.h"

namespace carnea {

class Form1;
class frmCtl;
class K_Degit;

class BoardLook final : public BoardLookTarget
{
public:
    BoardLook(Form1 &board, frmCtl &ctl);

    void showLoadedSettings(const SettingsRecord &record) override;
    void reapplyBacklight() override;
    void applyOptions(const SettingsRecord &record) override;
    [[nodiscard]] std::array<DegitSetEntry, kFareCellCount> cellSettings() const override;

    // The two readings of a bold flag. A settings load makes the "次は"
    // prefix bold for any value but 0; applying the options makes the name
    // or the prefix bold only for the value 1 (a damaged 2 or -1 is not).
    [[nodiscard]] static bool loadedPrefixBold(qint16 flag) { return flag != 0; }
    [[nodiscard]] static bool appliedBold(qint16 flag) { return flag == 1; }

    // The backlight of state index (0 OFF, 1 ON1, 2 ON2), as its button on
    // the control panel shows it: the state's panel picture behind the board
    // (a user panel whose file is missing leaves the picture and says
    // nothing; one that cannot be read shows the backlight's error box), then
    // the state's label colour on the fifty labels, black for any other
    // index.
    void showBacklight(const PanelInfo &panel, qint16 index);

    // The backlight the control panel has chosen: OFF 0, else ON1 1, else 2.
    [[nodiscard]] qint16 chosenBacklight() const;
    // The label colour of the chosen backlight: the last chosen of OFF, ON1,
    // ON2 wins; black when none is.
    [[nodiscard]] Colour labelColour(const PanelInfo &panel) const;

private:
    static void colourCell(K_Degit &cell, const DegitInfo &colours);
    static void showBacklightError(int number);

    Form1 &m_board;
    frmCtl &m_ctl;
};

} // namespace carnea
