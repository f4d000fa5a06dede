// SPDX-License-Identifier: GPL-3.0-or-later
// The per-cell digit setting dialog, driven through its widgets.
#include "platform/companion.h"
#include "support_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace carnea;
using carnea::test::whenOpen;

namespace {

// Checks how the digit setting dialog turns widget input into the DigitDialogValues passed by
// reference, with a result of 1 for OK and 0 for Cancel. Each test calls whenOpen before
// Call_dlg100, because that call blocks until the posted lambda has pressed a button. The lambdas
// reach the widgets by object name, and the checks on the values run once the call has returned.
void press(QDialog &dialog, QDialogButtonBox::StandardButton which)
{
    // A failed check here leaves press alone; the dialog stays open and whenOpen then rejects it.
    auto *box = dialog.findChild<QDialogButtonBox *>();
    QVERIFY(box);
    QTest::mouseClick(box->button(which), Qt::LeftButton);
}

} // namespace

class TstCompanionDlg100 : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldReturnTheChosenValuesOnOk();
    void shouldGiveBackTheValuesOnCancel();
    void shouldKeepAZeroRuleOutsideTheChoices();
};

void TstCompanionDlg100::shouldReturnTheChosenValuesOnOk()
{
    QtCompanion companion;
    DigitDialogValues values{1, 0, 0};
    // With -1 as the start, a lambda that never ran fails the comparisons with 3 and 4.
    int shiftMax = -1, fillMax = -1;
    bool givenChecked = false;
    whenOpen([&](QDialog &dialog) {
        auto *shift = dialog.findChild<QSpinBox *>(QStringLiteral("shift"));
        auto *fill = dialog.findChild<QSpinBox *>(QStringLiteral("fillZero"));
        givenChecked = dialog.findChild<QRadioButton *>(QStringLiteral("zeroMode1"))->isChecked();
        shiftMax = shift->maximum();
        fillMax = fill->maximum();
        dialog.findChild<QRadioButton *>(QStringLiteral("zeroMode2"))->click();
        shift->setValue(2);
        fill->setValue(9); // beyond Keta: the box keeps it at Keta
        press(dialog, QDialogButtonBox::Ok);
    });
    QCOMPARE(companion.Call_dlg100(nullptr, 4, values), 1);
    QVERIFY(givenChecked);
    // The 4 passed as second argument bounds both boxes: shift stops one below it, at 3, and
    // fillZero at 4, so the 9 set above comes back as 4.
    QCOMPARE(shiftMax, 3);
    QCOMPARE(fillMax, 4);
    QCOMPARE(values.zeroMode, qint16(2));
    QCOMPARE(values.shift, qint16(2));
    QCOMPARE(values.fillZero, qint16(4));
}

void TstCompanionDlg100::shouldGiveBackTheValuesOnCancel()
{
    QtCompanion companion;
    DigitDialogValues values{3, 1, 2};
    whenOpen([&](QDialog &dialog) {
        dialog.findChild<QRadioButton *>(QStringLiteral("zeroMode0"))->click();
        dialog.findChild<QSpinBox *>(QStringLiteral("shift"))->setValue(0);
        press(dialog, QDialogButtonBox::Cancel);
    });
    QCOMPARE(companion.Call_dlg100(nullptr, 4, values), 0);
    // The lambda had moved the mode and the shift to 0; none of that may reach the caller.
    QCOMPARE(values.zeroMode, qint16(3));
    QCOMPARE(values.shift, qint16(1));
    QCOMPARE(values.fillZero, qint16(2));
}

void TstCompanionDlg100::shouldKeepAZeroRuleOutsideTheChoices()
{
    QtCompanion companion;
    DigitDialogValues values{-1, 0, 0};
    // No button is chosen, so OK must hand back the -1 it was given.
    whenOpen([&](QDialog &dialog) { press(dialog, QDialogButtonBox::Ok); });
    QCOMPARE(companion.Call_dlg100(nullptr, 2, values), 1);
    QCOMPARE(values.zeroMode, qint16(-1));
}

QTEST_MAIN(TstCompanionDlg100)
#include "tst_companion_dlg100.moc"
