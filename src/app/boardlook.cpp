// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boardlook.h"

#include "app/form1.h"
#include "app/frmctl.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"
#include "core/base/apperror.h"
#include "core/base/messages.h"
#include "core/io/fileexists.h"
#include "platform/loadpicture.h"

#include <new>

namespace carnea {
namespace {

// "エラーです。" and the code line of the backlight's error box.
QString backlightErrorText(int number)
{
    // The number always appears on the code line. The switch only adds a sentence for numbers it
    // knows, so 53 gets the picture-not-found sentence and an unlisted number such as 5 shows the
    // code alone.
    QString text = QStringLiteral("エラーです。\r\n\r\nエラーコード：%1").arg(number);
    switch (number) {
    case 7:
    case 28:
    case 51:
        text += QStringLiteral("　内部的なエラーです。トキワ舎へ報告してください。"
                               "エラー場所：frmCtl.Option4_Click()");
        break;
    case 53:
    case 75:
    case 76:
        text += QStringLiteral("　画像ファイルが見つからないか、指定している場所が不正です。");
        break;
    case 57:
    case 68:
        text += QStringLiteral("　デバイスエラーもしくは準備が出来ていません。");
        break;
    case 481:
        text += QStringLiteral("　指定した画像の内容が不正です。この部分では扱えません。");
        break;
    default:
        break;
    }
    return text;
}

} // namespace

BoardLook::BoardLook(Form1 &board, frmCtl &ctl)
    : m_board(board)
    , m_ctl(ctl)
{
}

// Touches the three colours only, never the value or the digit settings, so it can recolour a cell
// while it is showing a fare or the time.
void BoardLook::colourCell(K_Degit &cell, const DegitInfo &colours)
{
    cell.setBackColor(colours.DegitBackColor);
    cell.setBaseForeColor(colours.DegitBaseForeColor);
    cell.setDegitForeColor(colours.DegitLitColor);
}

// Used for values read back from the record. Unlike applyOptions it also restores each fare cell's
// digit settings and blanks its value, and it leaves the ticket-number labels and the backlight
// alone.
void BoardLook::showLoadedSettings(const SettingsRecord &record)
{
    // Blank fare cells with their own digit settings, in the saved colours.
    for (int k = 1; k <= kFareCellCount; ++k) {
        K_Degit &cell = *m_board.Degit[size_t(k)];
        // Cells count from 1 and saved entries from 0: cell 1 takes entry 0, cell 50 takes entry
        // 49. cellSettings uses the same shift.
        const DegitSetEntry &e = record.DegitSetInfo[size_t(k - 1)];
        cell.setZeroMode(e.ZeroMode);
        cell.setShift(e.Shift);
        cell.setFillZero(e.FillZero);
        colourCell(cell, record.degitInfo);
        cell.setValue(DegitValue(QStringLiteral(" ")));
    }
    // Clock cells have no saved digit settings here, so they take colours only and keep their
    // value.
    for (K_Degit *cell : m_board.TimeDegit)
        colourCell(*cell, record.degitInfo);

    // The stop-name display; the face and its weight follow with the options.
    ChimeiCtl_C2 &chimei = *m_board.ChimeiCtl;
    const ChimeiInfo &i = record.chimeiInfo;
    chimei.setBackColor(i.ChimeiBackColor);
    chimei.setForeColor(i.ChimeiForeColor);
    chimei.setTsugiwaMode(i.ChimeiTsugiwaMode);
    chimei.setTsugiwaColor(i.ChimeiTsugiwaColor);
    chimei.setTsugiwaBold(loadedPrefixBold(i.ChimeiTsugiwaBold));
    chimei.setTsugiwaFontMode(i.ChimeiTsugiwaFontMode);
}

// Falls back to 2 when neither button 0 nor button 1 is chosen, even if none is, so the result is
// always an index showBacklight accepts.
qint16 BoardLook::chosenBacklight() const { return m_ctl.backlightChosen(0) ? 0 : m_ctl.backlightChosen(1) ? 1 : 2; }

// Black when no button is chosen. The colours stand in button order: off, first light, second
// light.
Colour BoardLook::labelColour(const PanelInfo &panel) const
{
    Colour colour = 0x000000;
    const Colour colours[] = {panel.SeiriNumColorOff, panel.SeiriNumColorOn1, panel.SeiriNumColorOn2};
    for (int i = 0; i < 3; ++i) {
        if (m_ctl.backlightChosen(i))
            colour = colours[i];
    }
    return colour;
}

// An index outside 0 to 2 leaves the picture as it is and turns the labels to colour 0.
void BoardLook::showBacklight(const PanelInfo &panel, qint16 index)
{
    Colour colour = 0;
    if (index >= 0 && index <= 2) {
        const int s = index;
        const Colour colours[] = {panel.SeiriNumColorOff, panel.SeiriNumColorOn1, panel.SeiriNumColorOn2};
        colour = colours[s];
        const Option userChosen[] = {panel.PanelOffUser, panel.PanelOn1User, panel.PanelOn2User};
        const QString files[] = {panel.PanelOffFile, panel.PanelOn1File, panel.PanelOn2File};
        try {
            // A user picture needs both the general switch and the one for this state. With index
            // 1, PanelIndividual chosen but PanelOn1User not, the board gets imgRes[1].
            if (panel.PanelIndividual != kNotChosen && userChosen[s] != kNotChosen) {
                // A user panel that is not there leaves the picture and says nothing.
                if (FileExists(files[s]))
                    m_board.setPicture(LoadPicture(files[s]));
            } else {
                m_board.setPicture(m_board.imgRes[size_t(s)]);
            }
        } catch (const AppError &error) {
            // When LoadPicture throws, setPicture is not reached and the previous picture stays.
            showBacklightError(error.number());
        } catch (const std::bad_alloc &) {
            // Running out of memory carries no number of its own, so it is reported as 7, which
            // backlightErrorText words as an internal error.
            showBacklightError(7);
        }
    }
    // Outside the try block, so the labels take the new state's colour even when its picture could
    // not be loaded.
    m_board.setSeiriLabelColour(colour);
}

void BoardLook::showBacklightError(int number)
{
    showMessage(backlightErrorText(number), QStringLiteral("エラー"), MessageIcon::Critical, MessageButtons::Ok);
}

// Goes through the control panel's own click handler, with the button already chosen.
void BoardLook::reapplyBacklight() { m_ctl.Option4_Click(chosenBacklight()); }

// Fare values and digit settings stay as they are, so options can be applied in the middle of a
// route.
void BoardLook::applyOptions(const SettingsRecord &record)
{
    const PanelInfo &panel = record.panelInfo;
    const ChimeiInfo &chimeiInfo = record.chimeiInfo;

    // The ticket-number labels: shown or not, their style and colour.
    for (int k = 1; k <= 50; ++k)
        m_board.lblSeiriNum[size_t(k)]->setVisible(panel.UseSeiriNumAuto != 0);
    m_board.SeirikenNumSet(panel.SeiriNumStyle, panel.SeiriNumZeroPad);
    m_board.setSeiriLabelColour(labelColour(panel));

    // Fare cells, then the clock cells.
    for (int k = 1; k <= kFareCellCount; ++k)
        colourCell(*m_board.Degit[size_t(k)], record.degitInfo);
    for (K_Degit *cell : m_board.TimeDegit)
        colourCell(*cell, record.degitInfo);

    // The stop-name display.
    ChimeiCtl_C2 &chimei = *m_board.ChimeiCtl;
    chimei.setBackColor(chimeiInfo.ChimeiBackColor);
    chimei.setForeColor(chimeiInfo.ChimeiForeColor);
    chimei.setFontMode(chimeiInfo.ChimeiFontMode);
    chimei.setFontBold(appliedBold(chimeiInfo.ChimeiFontBold));
    chimei.setTsugiwaMode(chimeiInfo.ChimeiTsugiwaMode);
    chimei.setTsugiwaColor(chimeiInfo.ChimeiTsugiwaColor);
    chimei.setTsugiwaFontMode(chimeiInfo.ChimeiTsugiwaFontMode);
    chimei.setTsugiwaBold(appliedBold(chimeiInfo.ChimeiTsugiwaBold));

    // The backlight of the chosen button, its panel and label colour.
    reapplyBacklight();
}

// The reverse of the cell loop in showLoadedSettings: reads the digit settings from the live
// cells, not from the record.
std::array<DegitSetEntry, kFareCellCount> BoardLook::cellSettings() const
{
    std::array<DegitSetEntry, kFareCellCount> entries{};
    for (int k = 1; k <= kFareCellCount; ++k) {
        const K_Degit &cell = *m_board.Degit[size_t(k)];
        // Filled by position, so the order Shift, ZeroMode, FillZero must follow the fields of
        // DegitSetEntry.
        entries[size_t(k - 1)] = DegitSetEntry{cell.Shift(), cell.ZeroMode(), cell.FillZero()};
    }
    return entries;
}

} // namespace carnea
