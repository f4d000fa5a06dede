#include "app/frmctl.h"

#include "app/boardlayout.h"
#include "app/form1.h"
#include "app/reversedscrollbar.h"
#include "app/roundregion.h"
#include "controls/chimeictl_c2.h"
#include "core/base/apperror.h"
#include "core/base/colour.h"
#include "core/fare/faretable.h"
#include "core/io/fileexists.h"
#include "core/base/messages.h"
#include "core/settings/settingsrecord.h"
#include "core/base/version.h"
#include "platform/companion.h"
#include "platform/loadpicture.h"
#include "preview/seirikenpreview.h"

#include <QButtonGroup>
#include <QCloseEvent>
#include <QTimer>
#include <QCoreApplication>
#include <QDialog>
#include <QPainter>

namespace carnea {
namespace {

using board::twipsRect;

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
    QPalette pal = w->palette();
    pal.setColor(QPalette::Active, role, colour);
    pal.setColor(QPalette::Inactive, role, colour);
    w->setPalette(pal);
}

template<typename T>
T *named(T *w, const QString &name)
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
    b->setFocusPolicy(Qt::TabFocus);
    return b;
}

QListWidget *makeDigitList(QWidget *parent, const QString &name, QRect geometry)
{
    auto *list = named(new QListWidget(parent), name);
    for (int d = 0; d <= 9; ++d)
        list->addItem(QString::number(d));
    list->setGeometry(geometry);
    // Too narrow for a scroll bar: the wheel and the arrow keys scroll it.
    list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    list->setCurrentRow(-1);
    list->clearSelection();
    return list;
}

// "エラーです。" and the code line of the backlight's error box.
QString backlightErrorText(int number)
{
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

void EntryFrame::mouseDoubleClickEvent(QMouseEvent *event)
{
    Q_EMIT DblClick();
    QGroupBox::mouseDoubleClickEvent(event);
}

frmCtl::frmCtl(Form1 &board, SettingsRecord &settings, const FareTable &fareTable,
               const RouteState &route, QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint
                          | Qt::WindowCloseButtonHint)
    , m_board(board)
    , m_settings(settings)
    , m_fareTable(fareTable)
    , m_route(route)
{
    setObjectName(QStringLiteral("frmCtl"));
    setWindowTitle(QStringLiteral("集中操作盤"));
    setFixedSize(kClientSize);

    QFont face(QStringLiteral("IPAPGothic"));
    face.setPixelSize(12);
    setFont(face);

    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    pal.setColor(QPalette::WindowText, Qt::white);
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setAutoFillBackground(true);

    createEntryFrames();
    createRightSide();
}

frmCtl::~frmCtl() = default;

void frmCtl::createEntryFrames()
{
    for (int i = 0; i < 2; ++i) {
        auto *frame = named(new EntryFrame(this), QStringLiteral("Frame1_%1").arg(i));
        frame->setGeometry(twipsRect(30, -60, 1995, 2625));
        frame->setAutoFillBackground(true);
        Frame1[i] = frame;
    }

    // Frame1[0]: the digit lists.
    QWidget *lists = Frame1[0];
    Label5 = makeLabel(lists, QStringLiteral("Label5"), QStringLiteral("系統設定"),
                       twipsRect(225, 255, 1200, 240));
    Label6 = makeLabel(lists, QStringLiteral("Label6"), QStringLiteral("系　統"),
                       twipsRect(240, 705, 900, 210));
    Label7 = makeLabel(lists, QStringLiteral("Label7"), QStringLiteral("区間"),
                       twipsRect(1425, 705, 525, 210));
    const int routeX[] = {90, 285, 480, 675, 870};
    for (int i = 0; i < 5; ++i)
        List2[i] = makeDigitList(lists, QStringLiteral("List2_%1").arg(i),
                                 twipsRect(routeX[i], 915, 195, 495));
    const int sectionX[] = {1230, 1470, 1710};
    for (int i = 0; i < 3; ++i)
        List3[i] = makeDigitList(lists, QStringLiteral("List3_%1").arg(i),
                                 twipsRect(sectionX[i], 915, 225, 495));
    Command1[0] = makeButton(lists, QStringLiteral("Command1_0"), QStringLiteral("リセット"),
                             twipsRect(105, 1455, 1845, 315));

    // Frame1[1]: the keypad. Rows from the top: 7 8 9 / 4 5 6 / 1 2 3 / 0 系統 区間.
    QWidget *keypad = Frame1[1];
    const int columnX[] = {330, 810, 1290};
    const int rowY[] = {570, 975, 1395, 1815};
    const int layout[4][3] = {{7, 8, 9}, {4, 5, 6}, {1, 2, 3}, {0, 10, 11}};
    for (int r = 0; r < 4; ++r) {
        for (int c = 0; c < 3; ++c) {
            const int index = layout[r][c];
            const QString caption = index < 10 ? QString::number(index)
                                    : index == 10 ? QStringLiteral("系統")
                                                  : QStringLiteral("区間");
            CommandButton1[index] =
                makeButton(keypad, QStringLiteral("CommandButton1_%1").arg(index), caption,
                           twipsRect(columnX[c], rowY[r], 450, index == 0 ? 405 : 390));
        }
    }
    QFont entered = font();
    entered.setPixelSize(16);
    entered.setBold(true);
    Label2[0] = makeLabel(keypad, QStringLiteral("Label2_0"), QString(),
                          twipsRect(225, 180, 900, 315));
    Label2[0]->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    Label2[1] = makeLabel(keypad, QStringLiteral("Label2_1"), QStringLiteral("-"),
                          twipsRect(1125, 180, 165, 315));
    Label2[1]->setAlignment(Qt::AlignCenter);
    Label2[2] = makeLabel(keypad, QStringLiteral("Label2_2"), QString(),
                          twipsRect(1290, 180, 600, 315));
    for (QLabel *l : Label2)
        l->setFont(entered);
    Command1[1] = makeButton(keypad, QStringLiteral("Command1_1"), QStringLiteral("リセット"),
                             twipsRect(330, 2250, 1380, 315));

    // Without a settings file the digit lists are in front.
    Frame1[0]->raise();
}

void frmCtl::createRightSide()
{
    auto *clear = makeButton(this, QStringLiteral("Check1"), QStringLiteral("表示消去"),
                             twipsRect(2130, 75, 1245, 375));
    clear->setCheckable(true);
    clear->setEnabled(false);
    Check1 = clear;

    const QString stepNames[] = {QStringLiteral("データ戻し"), QStringLiteral("データ送り")};
    const int stepX[] = {2070, 2730};
    for (int i = 0; i < 2; ++i) {
        Command2[i] = makeButton(this, QStringLiteral("Command2_%1").arg(i), stepNames[i],
                                 twipsRect(stepX[i], 495, 645, 705));
        setTextColour(Command2[i], QPalette::Button, QColor::fromRgb(rgbFromColour(0x00FFFF)));
        Command2[i]->setEnabled(false);
    }

    // The announcement tape: yellow caption on grey, green step buttons; all
    // disabled until the tape says otherwise.
    grpK_Tape = named(new QGroupBox(QStringLiteral("音合使用不可"), this),
                      QStringLiteral("grpK_Tape"));
    grpK_Tape->setGeometry(twipsRect(2085, 1260, 1290, 1275));
    {
        QPalette pal = grpK_Tape->palette();
        pal.setColor(QPalette::Window, QColor::fromRgb(rgbFromColour(0x969696)));
        pal.setColor(QPalette::WindowText, QColor::fromRgb(rgbFromColour(0x00FFFF)));
        grpK_Tape->setPalette(pal);
        grpK_Tape->setAutoFillBackground(true);
    }
    cmdTapeBack = makeButton(grpK_Tape, QStringLiteral("cmdTapeBack"), QStringLiteral("戻し"),
                             twipsRect(75, 225, 585, 690));
    cmdTapeNext = makeButton(grpK_Tape, QStringLiteral("cmdTapeNext"), QStringLiteral("送り"),
                             twipsRect(660, 225, 570, 690));
    cmdTapeStop = makeButton(grpK_Tape, QStringLiteral("cmdTapeStop"), QStringLiteral("■"),
                             twipsRect(75, 930, 585, 300));
    cmdTapeSet = makeButton(grpK_Tape, QStringLiteral("cmdTapeSet"), QStringLiteral("調整"),
                            twipsRect(660, 930, 570, 300));
    for (QPushButton *b : {cmdTapeBack, cmdTapeNext}) {
        // Green in every state; the caption turns grey while disabled.
        QPalette pal = b->palette();
        pal.setColor(QPalette::Button, QColor::fromRgb(rgbFromColour(0x00C000)));
        pal.setColor(QPalette::Active, QPalette::ButtonText, Qt::black);
        pal.setColor(QPalette::Inactive, QPalette::ButtonText, Qt::black);
        pal.setColor(QPalette::Disabled, QPalette::ButtonText, QColor(0x88, 0x88, 0x88));
        b->setPalette(pal);
    }
    for (QPushButton *b : {cmdTapeBack, cmdTapeNext, cmdTapeStop, cmdTapeSet})
        b->setEnabled(false);
    grpK_Tape->setEnabled(false);

    Frame2 = named(new QGroupBox(QStringLiteral("バックライト"), this), QStringLiteral("Frame2"));
    Frame2->setGeometry(twipsRect(3465, 60, 1425, 660));
    auto *backlight = new QButtonGroup(this);
    const QString stateNames[] = {QStringLiteral("OFF"), QStringLiteral("ON1"),
                                  QStringLiteral("ON2")};
    const QColor captionColours[] = {QColor::fromRgb(rgbFromColour(0x000000)),
                                     QColor::fromRgb(rgbFromColour(0x0000FF)),
                                     QColor::fromRgb(rgbFromColour(0xFF0000))};
    for (int i = 0; i < 3; ++i) {
        auto *b = makeButton(Frame2, QStringLiteral("Option4_%1").arg(i), stateNames[i],
                             twipsRect(60 + i * 450, 255, 420, 345));
        b->setCheckable(true);
        setUsableTextColour(b, QPalette::ButtonText, captionColours[i]);
        backlight->addButton(b, i);
        connect(b, &QPushButton::clicked, this, [this, i] { Option4_Click(qint16(i)); });
        Option4[i] = b;
    }
    backlight->setExclusive(true);
    Option4[0]->setChecked(true);

    Frame6 = named(new QGroupBox(this), QStringLiteral("Frame6"));
    Frame6->setGeometry(twipsRect(3450, 780, 1815, 1425));
    Label3[0] = makeLabel(Frame6, QStringLiteral("Label3_0"), QStringLiteral("ｽｸﾛｰﾙ速度"),
                          twipsRect(120, 165, 1080, 225));
    Label3[1] = makeLabel(Frame6, QStringLiteral("Label3_1"), QStringLiteral("ｽｸﾛｰﾙ間隔"),
                          twipsRect(135, 660, 1080, 225));
    Label1[0] = makeLabel(Frame6, QStringLiteral("Label1_0"), QStringLiteral("1"),
                          twipsRect(1200, 165, 495, 225));
    Label1[1] = makeLabel(Frame6, QStringLiteral("Label1_1"), QStringLiteral("0"),
                          twipsRect(1200, 660, 495, 225));
    for (QLabel *l : Label1)
        l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const int barX[] = {120, 135};
    const int barY[] = {405, 900};
    const int barMax[] = {2000, 3000};
    const int barMin[] = {1, 0};
    const int barPage[] = {10, 100};
    for (int i = 0; i < 2; ++i) {
        // The left end is the largest value.
        auto *bar = named(new ReversedScrollBar(Frame6), QStringLiteral("HScroll1_%1").arg(i));
        bar->setGeometry(twipsRect(barX[i], barY[i], 1590, 255));
        bar->setRange(barMin[i], barMax[i]);
        bar->setSingleStep(1);
        bar->setPageStep(barPage[i]);
        bar->setValue(barMin[i]);
        // valueChanged comes only with a real change of the value.
        connect(bar, &QScrollBar::valueChanged, this, [this, i] { HScroll1_Change(i); });
        HScroll1[i] = bar;
    }
    Check2 = named(new QCheckBox(QStringLiteral("深夜料金"), Frame6), QStringLiteral("Check2"));
    Check2->setGeometry(twipsRect(105, 1125, 1500, 270));

    Command4 = makeButton(this, QStringLiteral("Command4"), QStringLiteral("設定..."),
                          twipsRect(3450, 2250, 810, 315));
    connect(Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    Command8 = makeButton(this, QStringLiteral("Command8"), QStringLiteral("ﾊﾞｰｼﾞｮﾝ"),
                          twipsRect(4290, 2250, 810, 315));
    connect(Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

    Check4 = makeButton(this, QStringLiteral("Check4"), QStringLiteral(">>"),
                        twipsRect(4935, 45, 330, 300));
    Check4->setCheckable(true);
    Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    connect(Check4, &QPushButton::toggled, this, [this](bool checked) { Check4_Click(checked); });

    // The ticket preview stands right of the panel's edge until it widens it.
    Label4 = makeLabel(this, QStringLiteral("Label4"), QStringLiteral("整理券プレビュー"),
                       twipsRect(5370, 135, 1350, 225));
    Label4->setAttribute(Qt::WA_TranslucentBackground);
    setTextColour(Label4, QPalette::WindowText, Qt::white);
    picSeirikenPrev = new SeirikenPreview(this);
    picSeirikenPrev->setGeometry(twipsRect(5415, 390, 3300, 1395));
    Combo1 = named(new QComboBox(this), QStringLiteral("Combo1"));
    Combo1->setGeometry(twipsRect(5430, 2160, 3000, 300));
}

void frmCtl::Check4_Click(bool checked)
{
    m_settings.ctrlDataInfo.PreviewOpen = checked ? 1 : 0;
    // The height, the left and the top stay; the panel grows on its right.
    setFixedSize(checked ? kClientWidthWide : kClientSize.width(), kClientSize.height());
    if (checked) {
        Check4->setText(QStringLiteral("<<"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを隠します"));
    } else {
        Check4->setText(QStringLiteral(">>"));
        Check4->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    }
}

void frmCtl::Form_Load()
{
    m_board.setWindowTitle(QStringLiteral("カルネア - 型番:") + QCoreApplication::applicationName());
    for (int i = 0; i < 12; ++i) {
        ButtonRgn[i] = roundRectRegion(2, 2, 28, 25, 2, 2);
        CommandButton1[i]->setMask(ButtonRgn[i]);
        CommandButton1[i]->update();
    }
    Q_EMIT tapeLoadRequested();
}

void frmCtl::releaseButtonRegions()
{
    for (QRegion &region : ButtonRgn)
        region = QRegion();
}

void frmCtl::Option4_Click(qint16 index)
{
    const PanelInfo &panel = m_settings.panelInfo;
    Form1 &board = m_board;
    Colour colour = 0;
    if (index >= 0 && index <= 2) {
        const int s = index;
        const Colour colours[] = {panel.SeiriNumColorOff, panel.SeiriNumColorOn1,
                                  panel.SeiriNumColorOn2};
        colour = colours[s];
        const Option userChosen[] = {panel.PanelOffUser, panel.PanelOn1User, panel.PanelOn2User};
        const QString files[] = {panel.PanelOffFile, panel.PanelOn1File, panel.PanelOn2File};
        try {
            if (panel.PanelIndividual != kNotChosen && userChosen[s] != kNotChosen) {
                // A user panel that is not there leaves the picture and says nothing.
                if (FileExists(files[s]))
                    board.setPicture(LoadPicture(files[s]));
            } else {
                board.setPicture(board.imgRes[s]);
            }
        } catch (const AppError &error) {
            showBacklightError(error.number());
        } catch (const std::bad_alloc &) {
            showBacklightError(7);
        }
    }
    board.setSeiriLabelColour(colour);
    Q_EMIT backlightShown(index);
}

void frmCtl::showBacklightError(int number)
{
    showMessage(backlightErrorText(number), QStringLiteral("エラー"), MessageIcon::Critical,
                MessageButtons::Ok);
}

void frmCtl::HScroll1_Change(int index)
{
    Label1[index]->setText(QString::number(HScroll1[index]->value()));
    ChimeiCtl_C2 *chimei = m_board.ChimeiCtl;
    chimei->setSpeed(static_cast<qint16>(HScroll1[0]->value()));
    chimei->setScrollStartWait(static_cast<qint32>(HScroll1[1]->value()));
}

void frmCtl::Command8_Click()
{
    const QString text = QStringLiteral("機種：") + QCoreApplication::applicationName()
                         + QStringLiteral("\r\n") + QStringLiteral("バージョン：")
                         + versionNumber()
                         + QString::fromUtf16(kServiceRelease) + QStringLiteral("\r\n")
                         + QStringLiteral("\r\n");
    m_board.setEnabled(false);
    Companion::instance().Call_dlg110(this, 1, text);
    m_board.setEnabled(true);
}

void frmCtl::Command4_Click()
{
    if (!m_options)
        return;
    m_board.setEnabled(false);
    setEnabled(false);
    // Returns when "OK" has hidden the dialog.
    m_options->exec();
    m_board.setEnabled(true);
    setEnabled(true);
    // The stop name again with the new look; the row shown is CurrentIndex
    // + 1, whose name is empty while no route is set.
    ChimeiCtl_C2 &chimei = *m_board.ChimeiCtl;
    chimei.SetChimei(QString());
    const int row = m_route.CurrentIndex + 1;
    chimei.SetChimei(row >= 1 && row <= kFareRows ? m_fareTable.row(row).Chimei : QString());
}

void frmCtl::setSteppingEnabled(bool enabled)
{
    Command2[0]->setEnabled(enabled);
    Command2[1]->setEnabled(enabled);
    Check1->setEnabled(enabled);
}

void frmCtl::showDisplayCleared(bool cleared, bool tapeUsable)
{
    Frame1[0]->setEnabled(!cleared);
    Frame1[1]->setEnabled(!cleared);
    Command2[0]->setEnabled(!cleared);
    Command2[1]->setEnabled(!cleared);
    grpK_Tape->setEnabled(!cleared && tapeUsable);
    Frame6->setEnabled(!cleared);
}

bool frmCtl::backlightChosen(int index) const
{
    return index >= 0 && index < int(Option4.size()) && Option4[index]->isChecked();
}

bool frmCtl::QueryUnload()
{
    // A second request while the question is open waits for its answer.
    if (m_asking)
        return false;
    m_asking = true;
    const bool ends = m_closeHandler ? m_closeHandler() : false;
    m_asking = false;
    return ends;
}

void frmCtl::placeAtBottomRight(const QRect &screen)
{
    m_cornerScreen = QRect();
    const QSize outer = frameGeometry().size();
    move(screen.left() + screen.width() - outer.width(),
         screen.top() + screen.height() - outer.height());
    // A frame the size of the client area is one the window manager has not
    // reported yet (or none at all): place again when it is known.
    if (outer == size()) {
        m_cornerScreen = screen;
        m_cornerClientAt = geometry().topLeft();
    }
}

void frmCtl::placeFrameAt(const QPoint &topLeft)
{
    m_cornerScreen = QRect();
    m_frameTarget.reset();
    move(topLeft);
    if (frameGeometry().size() == size()) {
        m_frameTarget = topLeft;
        m_frameClientAt = geometry().topLeft();
    }
}

void frmCtl::placeAgainWhenFramed()
{
    if (m_frameTarget) {
        const QPoint target = *m_frameTarget;
        if (geometry().topLeft() != m_frameClientAt) {
            m_frameTarget.reset();
        } else if (frameGeometry().size() != size()) {
            m_frameTarget.reset();
            if (frameGeometry().topLeft() != target)
                move(target);
        }
    }
    if (!m_cornerScreen.isValid())
        return;
    // Moved by something else since (the window manager only adds its frame
    // around the client area, which stays where it was).
    if (geometry().topLeft() != m_cornerClientAt) {
        m_cornerScreen = QRect();
        return;
    }
    if (frameGeometry().size() == size())
        return;
    const QRect screen = m_cornerScreen;
    m_cornerScreen = QRect();
    if (frameGeometry().bottomRight() != screen.bottomRight())
        placeAtBottomRight(screen);
}

void frmCtl::paintEvent(QPaintEvent *event)
{
    placeAgainWhenFramed();
    QWidget::paintEvent(event);
}

void frmCtl::moveEvent(QMoveEvent *event)
{
    placeAgainWhenFramed();
    QWidget::moveEvent(event);
}

void frmCtl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::ActivationChange) {
        placeAgainWhenFramed();
    } else if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Restored from the event loop, not from inside the state change.
        QTimer::singleShot(0, this, [this] {
            if (windowState() & Qt::WindowMinimized) {
                setWindowState(windowState() & ~Qt::WindowMinimized);
                show();
                raise();
            }
        });
    }
}

void frmCtl::closeEvent(QCloseEvent *event)
{
    if (QueryUnload())
        event->accept();
    else
        event->ignore();
}

} // namespace carnea
