// What the options dialog's SetProp pushes the options into: the display
// window's ticket-number labels, cells and stop-name display, and the control
// panel's backlight. The application gives the dialog one; the dialog never
// knows the windows themselves.
#pragma once

#include "core/settings/settingsrecord.h"

#include <span>

namespace carnea {

class ChimeiCtl_C2;
class K_Degit;

class OptionDisplay
{
public:
    virtual ~OptionDisplay() = default;

    // The fifty ticket-number labels shown or hidden.
    virtual void setSeiriLabelsVisible(bool visible) = 0;
    // Their texts for a numbering style and the leading-zero choice.
    virtual void SeirikenNumSet(qint16 style, qint16 zeroPad) = 0;
    // Their text colour.
    virtual void setSeiriLabelColour(Colour colour) = 0;
    // Whether the control panel's backlight button index (0 OFF, 1 ON1,
    // 2 ON2) is the chosen one.
    [[nodiscard]] virtual bool backlightChosen(int index) const = 0;
    // The control panel's backlight handler: panel picture and label colour
    // of backlight index.
    virtual void applyBacklight(qint16 index) = 0;

    // Fare cells 1 to 50, the two clock cells, the stop-name display.
    [[nodiscard]] virtual std::span<K_Degit *const> fareCells() = 0;
    [[nodiscard]] virtual std::span<K_Degit *const> clockCells() = 0;
    [[nodiscard]] virtual ChimeiCtl_C2 &chimei() = 0;
};

} // namespace carnea
