// SPDX-License-Identifier: GPL-3.0-or-later
// The per-cell digit setting dialog: the zero rule as four named choices,
// the shift and the zero filling. Cancel leaves the values as given.
#include "platform/companion.h"

#include <QButtonGroup>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <algorithm>

namespace carnea {

// Builds the dialog on the stack, fills its controls from values, runs it modally and copies the
// controls back once the user confirms. A cancel returns 0 before anything is written to values.
// The controls are children of the dialog, so they can still be read after it closes and go away
// with it on return.
qint32 QtCompanion::Call_dlg100(QWidget *owner, qint16 keta, DigitDialogValues &values)
{
    QDialog dialog(owner ? owner->window() : nullptr);
    dialog.setObjectName(QStringLiteral("dlg100"));
    dialog.setWindowTitle(QStringLiteral("数字表示の設定"));
    dialog.setModal(true);

    auto *layout = new QVBoxLayout(&dialog);

    auto *zeroBox = new QGroupBox(QStringLiteral("ゼロの表示"), &dialog);
    auto *zeroLayout = new QVBoxLayout(zeroBox);
    auto *zeroGroup = new QButtonGroup(&dialog);
    // The position in this array is the zeroMode number, because each button gets its index as its
    // id: the third text stands for 2. Reordering the texts would change what a given zeroMode
    // means.
    const QString zeroNames[] = {
        QStringLiteral("ゼロは表示しない"),
        QStringLiteral("ゼロを表示する（空欄もゼロ）"),
        QStringLiteral("ゼロは表示しない（-1 をゼロで表示）"),
        QStringLiteral("常にゼロを表示する（空欄と -1 もゼロ）"),
    };
    for (int i = 0; i < 4; ++i) {
        auto *button = new QRadioButton(zeroNames[i], zeroBox);
        button->setObjectName(QStringLiteral("zeroMode%1").arg(i));
        zeroGroup->addButton(button, i);
        zeroLayout->addWidget(button);
    }
    // A zeroMode outside 0 to 3 has no button, so the dialog then opens with nothing checked.
    if (auto *given = zeroGroup->button(values.zeroMode))
        given->setChecked(true);
    layout->addWidget(zeroBox);

    // Keeps both ranges valid when keta is 0 or less. With keta 3 the shift runs from 0 to 2 and
    // the filling from 0 to 3.
    const int digits = std::max<int>(keta, 1);
    auto *form = new QFormLayout;
    auto *shift = new QSpinBox(&dialog);
    shift->setObjectName(QStringLiteral("shift"));
    shift->setRange(0, digits - 1);
    // Set after the range, which clamps it: a shift of 5 with keta 3 shows as 2, and confirming
    // stores 2.
    shift->setValue(values.shift);
    shift->setSuffix(QStringLiteral(" 桁"));
    form->addRow(QStringLiteral("右端の空き(&S):"), shift);

    auto *fill = new QSpinBox(&dialog);
    fill->setObjectName(QStringLiteral("fillZero"));
    fill->setRange(0, digits);
    fill->setValue(values.fillZero);
    fill->setSuffix(QStringLiteral(" 桁"));
    fill->setSpecialValueText(QStringLiteral("しない"));
    form->addRow(QStringLiteral("ゼロ詰め(&Z):"), fill);
    layout->addLayout(form);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("OK"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("キャンセル"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    if (dialog.exec() != QDialog::Accepted)
        return 0;

    // A zero rule given outside the four choices stays when none was picked.
    if (zeroGroup->checkedId() >= 0)
        values.zeroMode = qint16(zeroGroup->checkedId());
    values.shift = qint16(shift->value());
    values.fillZero = qint16(fill->value());
    return 1;
}

} // namespace carnea
