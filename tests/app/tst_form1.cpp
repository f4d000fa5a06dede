// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/boardlayout.h"
#include "app/builtinpanel.h"
#include "app/form1.h"
#include "controls/chimeictl_c2.h"
#include "controls/k_degit.h"

#include <QLabel>
#include <QResource>
#include <QSignalSpy>
#include <QTest>

using namespace carnea;

// Checks the board window by itself: its geometry, panel picture, label texts, mouse handling and
// outline. A test that needs a window builds its own Form1 on the stack, so nothing set in one
// test reaches the next. A slot ending in _data fills a table, and QTest runs the slot of the same
// name once for each row, where QFETCH reads the columns by name.
class TestForm1 : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void shouldBeAFramelessBoard();
    void shouldPlaceChildren_data();
    void shouldPlaceChildren();
    void shouldLineThePanelUpWithCellsAndName();
    void shouldCarryThePanelAsItIsDrawn();
    void shouldWriteLabelTextsAndFaces();
    void shouldLeaveTextsForNoChosenStyle();
    void shouldMoveOnlyOnLeftPressOnItsOwnSurface_data();
    void shouldMoveOnlyOnLeftPressOnItsOwnSurface();
    void shouldRefuseTheOperatorsClose();
    void shouldClipToARoundedOutline();
};

void TestForm1::shouldBeAFramelessBoard()
{
    Form1 form;
    QCOMPARE(form.size(), QSize(632, 322));
    QVERIFY(form.windowFlags() & Qt::FramelessWindowHint);
    QCOMPARE(form.imgRes[0].size(), QSize(632, 322));
    QCOMPARE(form.ChimeiCtl->ForeColor(), 0x80C0FFu);
}

// Cells stand ten to a row, counted from 1: for cell 27, (27 - 1) / 10 = 2 and (27 - 1) % 10 = 6,
// so it is the seventh in the third row. Rounding can shift a column by a pixel between rows: cell
// 10 starts at 558, cell 40 at 559.
void TestForm1::shouldPlaceChildren_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("rect");
    QTest::addColumn<bool>("shown");
    // Pixels = twips / 15, rounded.
    QTest::newRow("Degit 1") << "Degit_1" << QRect(47, 134, 52, 20) << true;
    QTest::newRow("Degit 2") << "Degit_2" << QRect(104, 134, 52, 20) << true;
    QTest::newRow("Degit 10") << "Degit_10" << QRect(558, 134, 52, 20) << true;
    QTest::newRow("Degit 14") << "Degit_14" << QRect(217, 171, 52, 20) << true;
    QTest::newRow("Degit 27") << "Degit_27" << QRect(387, 207, 52, 20) << true;
    QTest::newRow("Degit 33") << "Degit_33" << QRect(161, 243, 52, 20) << true;
    QTest::newRow("Degit 40") << "Degit_40" << QRect(559, 243, 52, 20) << true;
    QTest::newRow("Degit 49") << "Degit_49" << QRect(502, 280, 52, 20) << true;
    QTest::newRow("Degit 50") << "Degit_50" << QRect(559, 280, 52, 20) << true;
    // Number 0 lies outside the grid and stays hidden, yet its geometry is still compared.
    QTest::newRow("Degit 0") << "Degit_0" << QRect(65, 4, 52, 20) << false;
    QTest::newRow("label 1") << "lblSeiriNum_1" << QRect(47, 117, 52, 16) << true;
    // A label's left edge follows the first row of cells, not the cell below it: label 33 starts
    // at 160 and cell 33 at 161.
    QTest::newRow("label 33 on row 0 edges") << "lblSeiriNum_33" << QRect(160, 226, 52, 16) << true;
    QTest::newRow("label 50 on row 0 edges") << "lblSeiriNum_50" << QRect(558, 263, 52, 16) << true;
    // A default QRect is null, so shouldPlaceChildren skips the geometry here and checks the
    // visibility alone.
    QTest::newRow("label 0") << "lblSeiriNum_0" << QRect() << false;
    QTest::newRow("clock 0") << "TimeDegit_0" << QRect(288, 4, 26, 20) << false;
    QTest::newRow("clock 1") << "TimeDegit_1" << QRect(315, 4, 26, 20) << false;
    QTest::newRow("stop name") << "ChimeiCtl" << QRect(109, 31, 432, 56) << true;
}

void TestForm1::shouldPlaceChildren()
{
    QFETCH(QString, name);
    QFETCH(QRect, rect);
    QFETCH(bool, shown);
    Form1 form;
    // isVisible() is false for a child of a window that is not shown, so without this the rows
    // expecting true would fail.
    form.show();
    // The lookup goes by object name, so a renamed child fails here before its place is compared.
    auto *child = form.findChild<QWidget *>(name);
    QVERIFY(child);
    if (!rect.isNull())
        QCOMPARE(child->geometry(), rect);
    QCOMPARE(child->isVisible(), shown);
}

// The program carries the picture the build drew: every pixel as the
// drawing gives it now, in the board's format, read where it lies.
void TestForm1::shouldCarryThePanelAsItIsDrawn()
{
    const QResource carriedPixels(QStringLiteral(":/carnea/builtinpanel.rgb32"));
    QVERIFY(carriedPixels.isValid());
    const QImage carried = builtinPanelPicture();
    QCOMPARE(carried.format(), QImage::Format_RGB32);
    QCOMPARE(carried, drawBuiltinPanel());
    // This compares addresses, not pixels: the image has to use the resource's own memory, and a
    // copy with equal content would fail.
    QCOMPARE(carried.constBits(), carriedPixels.data());
}

void TestForm1::shouldLineThePanelUpWithCellsAndName()
{
    const QImage panel = builtinPanelPicture();
    QCOMPARE(panel.size(), QSize(632, 322));
    const QRgb white = qRgb(255, 255, 255);
    for (int k = 1; k <= 50; ++k) {
        const QRect cell = board::cellRect(k);
        // The dark field reaches one pixel beyond the cell on every side;
        // the label above stands on the white board.
        for (QPoint p :
             {cell.topLeft(), cell.bottomRight(), cell.topLeft() - QPoint(1, 1), cell.bottomRight() + QPoint(1, 1)})
            QVERIFY2(qGray(panel.pixel(p)) < 0x60, qPrintable(QStringLiteral("cell %1").arg(k)));
        QCOMPARE(panel.pixel(cell.left() + 10, cell.top() - 3), white);
        // Midway between two cells: a cell from 47 to 98 has its dark edge at 99, the next one
        // starts at 104 with its edge at 103, and 101 must be white.
        QCOMPARE(panel.pixel(cell.right() + 3, cell.center().y()), white);
    }
    const QRect name = board::kChimeiRect;
    QCOMPARE(panel.pixel(name.left() - 3, name.center().y()), qRgb(0, 0, 0));
    QVERIFY(qGray(panel.pixel(name.center())) < 0x60);
    // 431 is the last column of a name field 432 pixels wide, counted from 0, so this point lies
    // three pixels beyond its right end, as the first one lies three before its left.
    QCOMPARE(panel.pixel(name.left() + 431 + 3, name.center().y()), qRgb(0, 0, 0));
}

void TestForm1::shouldWriteLabelTextsAndFaces()
{
    Form1 form;
    QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("１"));
    QCOMPARE(form.lblSeiriNum[50]->text(), QStringLiteral("５０"));

    // Style 2 puts a word on label 1 and moves the numbers on by one, so label k shows k - 1 and
    // label 50 shows 49.
    form.SeirikenNumSet(2, 0);
    QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("な し"));
    // The word has its own font family but keeps the pixel size of the numbers.
    QCOMPARE(form.lblSeiriNum[1]->font().family(), Form1::labelWordFont().family());
    QCOMPARE(form.lblSeiriNum[1]->font().pixelSize(), Form1::labelNumberFont().pixelSize());
    QVERIFY(form.lblSeiriNum[1]->font().bold());
    QCOMPARE(form.lblSeiriNum[2]->text(), QStringLiteral("１"));
    QCOMPARE(form.lblSeiriNum[50]->text(), QStringLiteral("４９"));
    QCOMPARE(form.lblSeiriNum[2]->font().family(), Form1::labelNumberFont().family());

    // Going back to a numbered style must also undo the word font on label 1. With 1 as the second
    // argument the number has two digits.
    form.SeirikenNumSet(0, 1);
    QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("０１"));
    QCOMPARE(form.lblSeiriNum[1]->font().family(), Form1::labelNumberFont().family());
    QCOMPARE(form.lblSeiriNum[0]->text(), QString());
}

void TestForm1::shouldLeaveTextsForNoChosenStyle()
{
    Form1 form;
    form.SeirikenNumSet(4, 0);
    // -1 means no style is chosen: the texts of style 4 stay, and the new second argument has no
    // effect either, as label 2 still reads one digit.
    form.SeirikenNumSet(-1, 1);
    QCOMPARE(form.lblSeiriNum[1]->text(), QStringLiteral("無 券"));
    QCOMPARE(form.lblSeiriNum[1]->font().family(), Form1::labelNumberFont().family());
    QCOMPARE(form.lblSeiriNum[2]->text(), QStringLiteral("１"));

    // A style beyond the known ones empties label 1 and gives it the word font, while label 2
    // keeps its number.
    form.SeirikenNumSet(12, 1);
    QCOMPARE(form.lblSeiriNum[1]->text(), QString());
    QCOMPARE(form.lblSeiriNum[1]->font().family(), Form1::labelWordFont().family());
    QCOMPARE(form.lblSeiriNum[2]->text(), QStringLiteral("１"));
}

void TestForm1::shouldMoveOnlyOnLeftPressOnItsOwnSurface_data()
{
    QTest::addColumn<int>("button");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("moves");
    QTest::newRow("left on surface") << int(Qt::LeftButton) << QPoint(20, 100) << 1;
    QTest::newRow("right on surface") << int(Qt::RightButton) << QPoint(20, 100) << 0;
    QTest::newRow("middle on surface") << int(Qt::MiddleButton) << QPoint(20, 100) << 0;
    // The last three points lie within cell 1, label 1 and the stop name, by the rectangles in
    // shouldPlaceChildren_data; (20, 100) lies left of the cells and below the name.
    QTest::newRow("left on a cell") << int(Qt::LeftButton) << QPoint(60, 140) << 0;
    QTest::newRow("left on a label") << int(Qt::LeftButton) << QPoint(60, 120) << 0;
    QTest::newRow("left on the stop name") << int(Qt::LeftButton) << QPoint(300, 60) << 0;
}

void TestForm1::shouldMoveOnlyOnLeftPressOnItsOwnSurface()
{
    QFETCH(int, button);
    QFETCH(QPoint, at);
    QFETCH(int, moves);
    Form1 form;
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QSignalSpy spy(&form, &Form1::windowMoveRequested);
    // childAt() gives null where no visible child lies, which means the form's own surface.
    QWidget *target = form.childAt(at);
    if (!target)
        target = &form;
    // The event goes to the child itself, in the child's coordinates. Qt passes a press that a
    // child ignores on to its parent, so a child that lets it through would show up as a move.
    QTest::mousePress(target, Qt::MouseButton(button), {}, target->mapFrom(&form, at));
    QTest::mouseRelease(target, Qt::MouseButton(button), {}, target->mapFrom(&form, at));
    QCOMPARE(spy.count(), moves);
}

void TestForm1::shouldRefuseTheOperatorsClose()
{
    Form1 form;
    form.show();
    // close() returns false when the close event is ignored.
    QVERIFY(!form.close());
    QVERIFY(form.isVisible());
}

void TestForm1::shouldClipToARoundedOutline()
{
    Form1 form;
    form.applyOutline();
    const QRegion mask = form.mask();
    // The mask still reaches all four edges; only the corners are cut.
    QCOMPARE(mask.boundingRect(), QRect(0, 0, 632, 322));
    for (QPoint corner :
         {QPoint(0, 0), QPoint(631, 0), QPoint(0, 321), QPoint(631, 321), QPoint(1, 1), QPoint(630, 320)})
        QVERIFY2(!mask.contains(corner), qPrintable(QStringLiteral("%1,%2").arg(corner.x()).arg(corner.y())));
    // Six pixels along an edge from a corner the outline is already straight, and (3, 3) is inside
    // although (1, 1) is not.
    for (QPoint inside : {QPoint(6, 0), QPoint(0, 6), QPoint(625, 0), QPoint(631, 161), QPoint(3, 3), QPoint(316, 321)})
        QVERIFY2(mask.contains(inside), qPrintable(QStringLiteral("%1,%2").arg(inside.x()).arg(inside.y())));
}

QTEST_MAIN(TestForm1)
#include "tst_form1.moc"
