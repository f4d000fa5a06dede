// What the options dialog's SetProp reaches on the board: the display
// window's labels, cells and stop-name display, and the control panel's
// backlight buttons and handler.
#pragma once

#include "settings/optiondisplay.h"

namespace carnea {

class Form1;
class frmCtl;

class BoardOptionDisplay : public OptionDisplay
{
public:
    BoardOptionDisplay(Form1 &board, frmCtl &ctl);

    void setSeiriLabelsVisible(bool visible) override;
    void SeirikenNumSet(qint16 style, qint16 zeroPad) override;
    void setSeiriLabelColour(Colour colour) override;
    [[nodiscard]] bool backlightChosen(int index) const override;
    void applyBacklight(qint16 index) override;
    [[nodiscard]] std::span<K_Degit *const> fareCells() override;
    [[nodiscard]] std::span<K_Degit *const> clockCells() override;
    [[nodiscard]] ChimeiCtl_C2 &chimei() override;

private:
    Form1 &m_board;
    frmCtl &m_ctl;
};

} // namespace carnea
