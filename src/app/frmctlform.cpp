// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmctlform.h"

#include "app/boardlayout.h"
#include "app/frmctl.h"
#include "app/reversedscrollbar.h"
#include "controls/digitlist.h"
#include "controls/panelbutton.h"
#include "core/base/colour.h"
#include "core/display/spokentext.h"
#include "preview/seirikenpreview.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QScrollBar>

#include <vector>

namespace carnea {
namespace {

using board::twipsRect;

// This setColor overload writes the role into every colour group, so the colour also stays while
// the control is disabled. Command2 relies on this: its buttons start disabled and are still
// yellow.
void setTextColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    QPalette pal = w->palette();
    pal.setColor(role, colour);
    w->setPalette(pal);
}

// A colour for the usable states only: a disabled control keeps the
// palette's disabled colour, so it does not look usable under a dialog.
void setUsableTextColour(QWidget *w, QPalette::ColorRole role, const QColor &colour)
{
    // The Disabled group stays as it was in the copied palette. A caption coloured here therefore
    // loses its colour when the control, or the panel around it, is disabled.
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, role, colour);
    pal.setColor(QPalette::Inactive, role, colour);
    w->setPalette(pal);
}

template<typename T> T *named(T *w, const QString &name)
{
    w->setObjectName(name);
    return w;
}

QLabel *makeLabel(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *l = named(new QLabel(text, parent), name);
    l->setGeometry(geometry);
    return l;
}

PanelButton *makeButton(QWidget *parent, const QString &name, const QString &text, QRect geometry)
{
    auto *b = named(new PanelButton(text, parent), name);
    b->setGeometry(geometry);
    // Tab reaches the button but a mouse click does not move the focus to it, so the focus stays
    // where it was while the operator clicks.
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

DigitList *makeDigitList(QWidget *parent, const QString &name, QRect geometry)
{
    auto *list = named(new DigitList(parent), name);
    list->setGeometry(geometry);
    // Too narrow for a scroll bar: the wheel and the arrow keys scroll it.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return list;
}

void createEntryFrames(frmCtlForm &f, QWidget *panel)
{
    for (int i = 0; i < 2; ++i) {
        auto *frame = named(new EntryFrame(panel), QStringLiteral("Frame1_%1").arg(i));
        frame->setGeometry(twipsRect(30, -60, 1995, 2625));
        // Filled, so the frame in front covers what lies under it instead of letting it show
        // through.
        frame->setAutoFillBackground(true);
        f.Frame1[i] = frame;
    }

    // Frame1[0]: the digit lists.
    QWidget *lists = f.Frame1[0];
    f.Label5 = makeLabel(lists, QStringLiteral("Label5"), QStringLiteral("系統設定"), twipsRect(225, 255, 1200, 240));
    f.Label6 = makeLabel(lists, QStringLiteral("Label6"), QStringLiteral("系　統"), twipsRect(240, 705, 900, 210));
    f.Label7 = makeLabel(lists, QStringLiteral("Label7"), QStringLiteral("区間"), twipsRect(1425, 705, 525, 210));
    // Each list is 195 wide and the starts are 195 apart (90, 285, 480 ...), so the five route
    // digits touch and read as one number. The section lists further down are 225 wide at steps of
    // 240, which leaves 15 between them.
    const int routeX[] = {90, 285, 480, 675, 870};
    for (int i = 0; i < 5; ++i) {
        f.List2[i] = makeDigitList(lists, QStringLiteral("List2_%1").arg(i), twipsRect(routeX[i], 915, 195, 495));
        f.List2[i]->setAccessibleName(digitListName(true, i));
    }
    const int sectionX[] = {1230, 1470, 1710};
    for (int i = 0; i < 3; ++i) {
        f.List3[i] = makeDigitList(lists, QStringLiteral("List3_%1").arg(i), twipsRect(sectionX[i], 915, 225, 495));
        f.List3[i]->setAccessibleName(digitListName(false, i));
    }
    f.Command1[0] =
        makeButton(lists, QStringLiteral("Command1_0"), QStringLiteral("リセット"), twipsRect(105, 1455, 1845, 315));

    // Frame1[1]: the keypad. Rows from the top: 7 8 9 / 4 5 6 / 1 2 3 / 0 系統 区間.
    QWidget *keypad = f.Frame1[1];
    const int columnX[] = {330, 810, 1290};
    const int rowY[] = {570, 975, 1395, 1815};
    // Each entry is both the index in CommandButton1 and, below 10, the digit on the key. Row 3,
    // column 1 holds 10, so CommandButton1[10] becomes the "系統" key at (810, 1815). The array is
    // thus indexed by meaning and not by place.
    const int layout[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 11}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int index = layout[r][c];
            const QString caption = index < 10 ? QString::number(index)
                : index == 10                  ? QStringLiteral("系統")
                                               : QStringLiteral("区間");
            f.CommandButton1[index] = makeButton(keypad, QStringLiteral("CommandButton1_%1").arg(index), caption,
                                                 twipsRect(columnX[c], rowY[r], 450, index == 0 ? 405 : 390));
        }
    }
    QFont entered = panel->font();
    entered.setPixelSize(16);
    entered.setBold(true);
    // The three labels abut (225 + 900 = 1125, 1125 + 165 = 1290). The route is right-aligned and
    // the section keeps QLabel's left alignment, so both sit against the dash however many digits
    // have been entered.
    f.Label2[0] = makeLabel(keypad, QStringLiteral("Label2_0"), QString(), twipsRect(225, 180, 900, 315));
    f.Label2[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    f.Label2[1] = makeLabel(keypad, QStringLiteral("Label2_1"), QStringLiteral("-"), twipsRect(1125, 180, 165, 315));
    f.Label2[1]->setAlignment(Qt::AlignCenter);
    f.Label2[2] = makeLabel(keypad, QStringLiteral("Label2_2"), QString(), twipsRect(1290, 180, 600, 315));
    for (QLabel *l : f.Label2)
        l->setFont(entered);
    f.Command1[1] =
        makeButton(keypad, QStringLiteral("Command1_1"), QStringLiteral("リセット"), twipsRect(330, 2250, 1380, 315));

    // The frames read as what stands on them.
    f.Frame1[0]->setAccessibleName(f.Label5->text());
    f.Frame1[1]->setAccessibleName(QStringLiteral("テンキー"));
    // Without a settings file the digit lists are in front; the frame
    // behind is hidden, so neither Tab nor a screen reader reaches it.
    f.Frame1[0]->raise();
    // An explicit hide() outlasts showing the panel: the keypad appears only after it is shown by
    // a call on the frame itself.
    f.Frame1[1]->hide();
}

// Fills the rest of the form. Positions given for children of a group box count from that box, not
// from the panel, so moving a box takes its controls along.
void createRightSide(frmCtlForm &f, QWidget *panel)
{
    auto *clear =
        makeButton(panel, QStringLiteral("Check1"), QStringLiteral("表示消去"), twipsRect(2130, 75, 1245, 375));
    clear->setCheckable(true);
    clear->setEnabled(false);
    f.Check1 = clear;

    const QString stepNames[] = {QStringLiteral("データ戻し"), QStringLiteral("データ送り")};
    const int stepX[] = {2070, 2730};
    for (int i = 0; i < 2; ++i) {
        f.Command2[i] =
            makeButton(panel, QStringLiteral("Command2_%1").arg(i), stepNames[i], twipsRect(stepX[i], 495, 645, 705));
        // The colour numbers carry red in the low byte, so 0x00FFFF is yellow and not cyan. In the
        // same order, the backlight captions 0x0000FF and 0xFF0000 are red and blue.
        setTextColour(f.Command2[i], QPalette::Button, QColor::fromRgb(rgbFromColour(0x00FFFF)));
        f.Command2[i]->setEnabled(false);
    }

    // The announcement tape: yellow caption on grey, green step buttons; all
    // disabled until the tape says otherwise.
    f.grpK_Tape = named(new QGroupBox(QStringLiteral("音合使用不可"), panel), QStringLiteral("grpK_Tape"));
    f.grpK_Tape->setGeometry(twipsRect(2085, 1260, 1290, 1275));
    {
        QPalette pal = f.grpK_Tape->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(rgbFromColour(0x969696)));
        pal.setColor(QPalette::WindowText, QColor::fromRgb(rgbFromColour(0x00FFFF)));
        f.grpK_Tape->setPalette(pal);
        // Without this the group box would not paint the grey, and the panel would show through
        // behind the yellow caption.
        f.grpK_Tape->setAutoFillBackground(true);
    }
    f.cmdTapeBack =
        makeButton(f.grpK_Tape, QStringLiteral("cmdTapeBack"), QStringLiteral("戻し"), twipsRect(75, 225, 585, 690));
    f.cmdTapeNext =
        makeButton(f.grpK_Tape, QStringLiteral("cmdTapeNext"), QStringLiteral("送り"), twipsRect(660, 225, 570, 690));
    f.cmdTapeStop =
        makeButton(f.grpK_Tape, QStringLiteral("cmdTapeStop"), QStringLiteral("■"), twipsRect(75, 930, 585, 300));
    // Read as what the square means.
    f.cmdTapeStop->setAccessibleName(QStringLiteral("停止"));
    f.cmdTapeSet =
        makeButton(f.grpK_Tape, QStringLiteral("cmdTapeSet"), QStringLiteral("調整"), twipsRect(660, 930, 570, 300));
    for (QPushButton *b : {f.cmdTapeBack, f.cmdTapeNext}) {
        // Green in every state; the caption turns grey while disabled.
        QPalette pal = b->palette();
        // No group is named here, so the green holds for all three. The caption needs one line per
        // group, because a disabled caption has to differ from the usable one.
        pal.setColor(QPalette::Button, QColor::fromRgb(rgbFromColour(0x00C000)));
        pal.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
        pal.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
        pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x88, 0x88, 0x88));
        b->setPalette(pal);
    }
    for (QPushButton *b : {f.cmdTapeBack, f.cmdTapeNext, f.cmdTapeStop, f.cmdTapeSet})
        b->setEnabled(false);
    // Group and buttons are disabled separately. In Qt a child disabled by its own call stays
    // disabled when its parent is enabled, so a tape button works only once both it and the group
    // are enabled.
    f.grpK_Tape->setEnabled(false);

    f.Frame2 = named(new QGroupBox(QStringLiteral("バックライト"), panel), QStringLiteral("Frame2"));
    f.Frame2->setGeometry(twipsRect(3465, 60, 1425, 660));
    // The button group draws nothing and is owned by the panel; the form keeps no pointer to it.
    // Each button's id equals its index in Option4, so id 2 is "ON2".
    auto *backlight = new QButtonGroup(panel);
    const QString stateNames[] = {QStringLiteral("OFF"), QStringLiteral("ON1"), QStringLiteral("ON2")};
    const QColor captionColours[] = {QColor::fromRgb(rgbFromColour(0x000000)), QColor::fromRgb(rgbFromColour(0x0000FF)),
                                     QColor::fromRgb(rgbFromColour(0xFF0000))};
    for (int i = 0; i < 3; ++i) {
        auto *b = makeButton(f.Frame2, QStringLiteral("Option4_%1").arg(i), stateNames[i],
                             twipsRect(60 + i * 450, 255, 420, 345));
        b->setCheckable(true);
        setUsableTextColour(b, QPalette::ButtonText, captionColours[i]);
        backlight->addButton(b, i);
        f.Option4[i] = b;
    }
    // Checking one button releases the others, and a click on the checked one does not release it.
    // With "OFF" checked next, exactly one state is chosen from the start.
    backlight->setExclusive(true);
    f.Option4[0]->setChecked(true);

    f.Frame6 = named(new QGroupBox(panel), QStringLiteral("Frame6"));
    f.Frame6->setGeometry(twipsRect(3450, 780, 1815, 1425));
    f.Frame6->setAccessibleName(QStringLiteral("スクロール"));
    f.Label3[0] =
        makeLabel(f.Frame6, QStringLiteral("Label3_0"), QStringLiteral("ｽｸﾛｰﾙ速度"), twipsRect(120, 165, 1080, 225));
    f.Label3[1] =
        makeLabel(f.Frame6, QStringLiteral("Label3_1"), QStringLiteral("ｽｸﾛｰﾙ間隔"), twipsRect(135, 660, 1080, 225));
    // These texts are the start values of the bars below. Nothing is connected yet to copy a bar's
    // value here, so they have to agree with the minimum each bar is set to.
    f.Label1[0] = makeLabel(f.Frame6, QStringLiteral("Label1_0"), QStringLiteral("1"), twipsRect(1200, 165, 495, 225));
    f.Label1[1] = makeLabel(f.Frame6, QStringLiteral("Label1_1"), QStringLiteral("0"), twipsRect(1200, 660, 495, 225));
    for (QLabel *l : f.Label1)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int barX[] = {120, 135};
    const int barY[] = {405, 900};
    // AppIniWindows::SetCtrlDataInfo refuses stored values outside these same arrays, so a change
    // to the limits moves both the bars and what it accepts from the settings.
    const auto barMax = frmCtl::kBarMaximum;
    const auto barMin = frmCtl::kBarMinimum;
    const int barPage[] = {10, 100};
    for (int i = 0; i < 2; ++i) {
        // The left end is the largest value.
        auto *bar = named(new ReversedScrollBar(f.Frame6), QStringLiteral("HScroll1_%1").arg(i));
        bar->setGeometry(twipsRect(barX[i], barY[i], 1590, 255));
        // The range comes before the value, since setValue clamps to the range in force and a new
        // bar has 0 to 99.
        bar->setRange(barMin[i], barMax[i]);
        bar->setSingleStep(1);
        bar->setPageStep(barPage[i]);
        bar->setValue(barMin[i]);
        // Moved with the arrow keys once Tab has reached it.
        bar->setFocusPolicy(Qt::StrongFocus);
        bar->setAccessibleName(spokenLabelText(f.Label3[i]->text()));
        f.Label3[i]->setBuddy(bar);
        f.HScroll1[i] = bar;
    }
    f.Check2 = named(new QCheckBox(QStringLiteral("深夜料金"), f.Frame6), QStringLiteral("Check2"));
    f.Check2->setGeometry(twipsRect(105, 1125, 1500, 270));

    f.Command4 =
        makeButton(panel, QStringLiteral("Command4"), QStringLiteral("設定..."), twipsRect(3450, 2250, 810, 315));
    f.Command8 =
        makeButton(panel, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"), twipsRect(4290, 2250, 810, 315));

    f.Check4 = makeButton(panel, QStringLiteral("Check4"), QStringLiteral(">>"), twipsRect(4935, 45, 330, 300));
    f.Check4->setCheckable(true);
    f.Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    // Read as what it opens; pressed in while the preview is open.
    f.Check4->setAccessibleName(QStringLiteral("整理券プレビューを表示"));

    // The ticket preview stands right of the panel's edge until it widens it.
    f.Label4 =
        makeLabel(panel, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"), twipsRect(5370, 135, 1350, 225));
    f.Label4->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(f.Label4, QPalette::WindowText, Qt::white);
    f.picSeirikenPrev = new SeirikenPreview(panel);
    f.picSeirikenPrev->setGeometry(twipsRect(5415, 390, 3300, 1395));
    f.picSeirikenPrev->setAccessibleName(f.Label4->text());
    f.Combo1 = named(new QComboBox(panel), QStringLiteral("Combo1"));
    f.Combo1->setGeometry(twipsRect(5430, 2160, 3000, 300));
    f.Combo1->setAccessibleName(QStringLiteral("整理券の会社"));
    // Hidden while the panel is narrow (the preview toggle shows them).
    for (QWidget *w : std::initializer_list<QWidget *>{f.Label4, f.picSeirikenPrev, f.Combo1})
        w->hide();
}

// Tab goes through the controls as they are read: the entry frame in front
// (lists or keypad, then its "リセット"), then the right side from the top,
// row by row and frame by frame. Hidden controls are skipped.
void setReadingOrder(const frmCtlForm &f)
{
    std::vector<QWidget *> order;
    for (QWidget *w : f.List2)
        order.push_back(w);
    for (QWidget *w : f.List3)
        order.push_back(w);
    order.push_back(f.Command1[0]);
    // Indexes as they lie on the keypad, the same sequence as layout in createEntryFrames; a key
    // moved there has to move here too.
    for (int index : {7, 8, 9, 4, 5, 6, 1, 2, 3, 0, 10, 11})
        order.push_back(f.CommandButton1[size_t(index)]);
    order.push_back(f.Command1[1]);
    order.push_back(f.Check1);
    for (QWidget *w : f.Option4)
        order.push_back(w);
    order.push_back(f.Check4);
    for (QWidget *w : f.Command2)
        order.push_back(w);
    for (QWidget *w : f.HScroll1)
        order.push_back(w);
    order.push_back(f.Check2);
    for (QWidget *w : {f.cmdTapeBack, f.cmdTapeNext, f.cmdTapeStop, f.cmdTapeSet})
        order.push_back(w);
    order.push_back(f.Command4);
    order.push_back(f.Command8);
    order.push_back(f.picSeirikenPrev);
    order.push_back(f.Combo1);
    // setTabOrder(a, b) puts b directly after a, so the pairs have to be linked from front to
    // back: A-B, then B-C gives A-B-C. The 40 controls take 39 calls.
    for (size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
}

} // namespace

void EntryFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    // The signal goes out before the base class handles the event, so a directly connected slot
    // runs first. The frame is still used afterwards, so such a slot must not delete it at once.
    Q_EMIT DblClick();
    QGroupBox::mouseDoubleClickEvent(event);
}

// Both create functions must run before setReadingOrder, which reads the pointers they fill in.
// The form is returned by value but holds plain pointers: the widgets belong to panel or to a box
// on it, and the pointers are good only as long as those live.
frmCtlForm buildCtlForm(QWidget *panel)
{
    frmCtlForm form;
    createEntryFrames(form, panel);
    createRightSide(form, panel);
    setReadingOrder(form);
    return form;
}

} // namespace carnea
