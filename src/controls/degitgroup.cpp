// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/degitgroup.h"

#include "controls/k_degit.h"

#include <QPointer>
#include <QWidget>

namespace carnea {

qint32 Degit_DblClick(K_Degit &clicked, std::span<K_Degit *const> fareCells, QWidget *controlPanel,
                      const K_Degit::SettingDialog &dialog)
{
    if (!clicked.UserSet())
        return 0;

    // The control panel stays disabled while the dialog is open, so no data
    // stepping or display clearing can change the cells in the meantime.
    QPointer<QWidget> panel(controlPanel);
    if (panel)
        panel->setEnabled(false);

    const qint32 result = clicked.ShowSetDlg(dialog);
    if (result == 1) {
        const qint16 zeroMode = clicked.ZeroMode();
        const qint16 shift = clicked.Shift();
        const qint16 fillZero = clicked.FillZero();
        for (K_Degit *cell : fareCells) {
            if (!cell)
                continue;
            const DegitValue value = cell->Value();
            cell->setShift(shift);
            cell->setFillZero(fillZero);
            cell->setZeroMode(zeroMode);
            cell->setValue(value);
        }
    }

    if (panel)
        panel->setEnabled(true);
    return result;
}

} // namespace carnea
