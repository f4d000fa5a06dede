/*
 * Passes the options dialog's calls straight on to the display window and the control panel. It
 * holds only references, so both windows must outlive it. The cells are handed out as views into
 * the window's own arrays, not as copies, so a change made through a span shows on the board
 * itself.
 */
#include "app/boardoptiondisplay.h"

#include "app/form1.h"
#include "app/frmctl.h"

namespace carnea {

BoardOptionDisplay::BoardOptionDisplay(Form1 &board, frmCtl &ctl)
    : m_board(board)
    , m_ctl(ctl)
{
}

void BoardOptionDisplay::setSeiriLabelsVisible(bool visible)
{
    for (int k = 1; k <= 50; ++k)
        m_board.lblSeiriNum[k]->setVisible(visible);
}

void BoardOptionDisplay::SeirikenNumSet(qint16 style, qint16 zeroPad)
{
    m_board.SeirikenNumSet(style, zeroPad);
}

void BoardOptionDisplay::setSeiriLabelColour(Colour colour)
{
    m_board.setSeiriLabelColour(colour);
}

bool BoardOptionDisplay::backlightChosen(int index) const
{
    return m_ctl.backlightChosen(index);
}

void BoardOptionDisplay::applyBacklight(qint16 index)
{
    m_ctl.Option4_Click(index);
}

std::span<K_Degit *const> BoardOptionDisplay::fareCells()
{
    // Skips slot 0, as the cells are numbered 1 to 50: element 0 of the span is cell 1.
    return std::span<K_Degit *const>(m_board.Degit.data() + 1, 50);
}

std::span<K_Degit *const> BoardOptionDisplay::clockCells()
{
    return std::span<K_Degit *const>(m_board.TimeDegit.data(), m_board.TimeDegit.size());
}

ChimeiCtl_C2 &BoardOptionDisplay::chimei()
{
    return *m_board.ChimeiCtl;
}

} // namespace carnea
