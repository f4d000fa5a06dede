// SPDX-License-Identifier: GPL-3.0-or-later
// The digit lists: the rows 0 to 9 chosen by call, keys and mouse, each
// list with its own choice over the rows they share, and never edited.
#include "controls/digitlist.h"

#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>

using namespace carnea;

// Drives digit lists through their public calls and through simulated keys and clicks. The first
// test reads a lone list's model, where no row may be editable, and its empty starting choice. The
// second puts two lists in a window that is really shown and follows one running count of
// rowSelectionChanged, so its steps depend on their order: a new step that changes the choice
// shifts the later counts.
class TestDigitList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rowsAreTheDigitsChosenNotEdited()
    {
        DigitList list;
        QCOMPARE(list.model()->rowCount(), 10);
        for (int d = 0; d < 10; ++d) {
            const QModelIndex row = list.model()->index(d, 0);
            QCOMPARE(row.data(Qt::DisplayRole).toString(), QString::number(d));
            QCOMPARE(row.data(Qt::EditRole).toString(), QString::number(d));
            // The flags are compared as a whole, so a row that gained Qt::ItemIsEditable would
            // fail here.
            QCOMPARE(row.flags(), Qt::ItemIsSelectable | Qt::ItemIsUserCheckable | Qt::ItemIsEnabled
                                      | Qt::ItemIsDragEnabled);
        }
        QCOMPARE(list.selectedRow(), -1);
        QVERIFY(!list.currentIndex().isValid());
    }

    void choiceByCallKeysAndMouse()
    {
        QWidget window;
        auto *list = new DigitList(&window);
        auto *other = new DigitList(&window);
        list->setGeometry(0, 0, 20, 140);
        other->setGeometry(30, 0, 20, 140);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QSignalSpy changed(list, &DigitList::rowSelectionChanged);

        list->setCurrentRow(3);
        QCOMPARE(list->selectedRow(), 3);
        QCOMPARE(list->currentIndex().row(), 3);
        // Selected row and current index move together under a single signal.
        QCOMPARE(changed.count(), 1);
        // The rows are shared, the choice is not.
        QCOMPARE(other->model(), list->model());
        QCOMPARE(other->selectedRow(), -1);

        list->setFocus();
        QTest::keyClick(list, Qt::Key_Down);
        QCOMPARE(list->selectedRow(), 4);
        QCOMPARE(changed.count(), 2);

        // The click point comes from the list's own layout, so the test does not depend on a row
        // height.
        const QRect seven = list->visualRect(list->model()->index(7, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, seven.center());
        QCOMPARE(list->selectedRow(), 7);
        QCOMPARE(changed.count(), 3);

        // Neither an edit key nor a double-click opens an editor.
        QTest::keyClick(list, Qt::Key_F2);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, seven.center());
        QVERIFY(list->findChildren<QLineEdit *>().isEmpty());
        QCOMPARE(list->model()->index(7, 0).data().toString(), QStringLiteral("7"));

        list->setCurrentRow(-1);
        QCOMPARE(list->selectedRow(), -1);
        QVERIFY(!list->currentIndex().isValid());
        // From 3 to 4 for the clearing alone: F2 and the double-click on the row already chosen
        // raised nothing.
        QCOMPARE(changed.count(), 4);
    }
};

QTEST_MAIN(TestDigitList)
#include "tst_digitlist.moc"
