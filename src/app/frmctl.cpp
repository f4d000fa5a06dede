// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/frmctl.h"

#include "app/boardlook.h"
#include "app/form1.h"
#include "app/frmctlform.h"
#include "app/roundregion.h"
#include "controls/chimeictl_c2.h"
#include "controls/digitlist.h"
#include "core/base/apperror.h"
#include "core/base/messages.h"
#include "core/base/version.h"
#include "core/fare/faretable.h"
#include "core/settings/settingsstore.h"
#include "platform/companion.h"
#include "platform/windowplacement.h"
#include "preview/seirikenpreview.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialog>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTimer>

namespace carnea {
namespace {

// The store's fields that the scroll bars show, by bar.
constexpr int kBarField[] = {Field::ScrollSpeed, Field::ScrollInterval};

} // namespace

// Gives code outside the class the panel's own controls by reference; the reference is valid only
// as long as the panel lives.
frmCtlForm &formOf(frmCtl &panel) { return *panel.m_form; }

const frmCtlForm &formOf(const frmCtl &panel) { return *panel.m_form; }

frmCtl::frmCtl(Form1 &board, SettingsStore &settings, const FareTable &fareTable, const RouteState &route,
               QWidget *parent)
    : QWidget(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_board(board)
    , m_store(settings)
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
    // The two setColor calls above without a colour group write every group, Disabled included, so
    // the grey for disabled text has to be set after them.
    pal.setColor(QPalette::Disabled, QPalette::WindowText, QColor(0x80, 0x80, 0x80));
    setPalette(pal);
    setAutoFillBackground(true);

    // The order matters: connectForm dereferences m_form, and the stored fields are shown only
    // once the signals are connected, so that a control moved by them also runs its handler (value
    // label, stop-name speed, panel width).
    m_form = std::make_unique<frmCtlForm>(buildCtlForm(this));
    m_placement = new WindowPlacement(*this);
    connectForm();
    showStoredFields();
}

// Defined here because the header only forward-declares frmCtlForm, and the unique_ptr needs the
// complete type to delete it.
frmCtl::~frmCtl() = default;

// Runs once, from the constructor. The lambdas capture the index by value, since the loop
// variables are gone when a signal arrives.
void frmCtl::connectForm()
{
    const frmCtlForm &f = *m_form;
    for (int i = 0; i < 2; ++i) {
        connect(f.Frame1[i], &EntryFrame::DblClick, this, [this, i] { Q_EMIT entryFrameDoubleClicked(i); });
        connect(f.Command1[i], &QPushButton::clicked, this, [this, i] { Q_EMIT resetClicked(i); });
        connect(f.Command2[i], &QPushButton::clicked, this, [this, i] { Q_EMIT dataStepClicked(i); });
    }
    for (int i = 0; i < int(f.List2.size()); ++i)
        connect(f.List2[i], &DigitList::rowSelectionChanged, this, [this, i] { Q_EMIT routeDigitChosen(i); });
    for (int i = 0; i < int(f.List3.size()); ++i)
        connect(f.List3[i], &DigitList::rowSelectionChanged, this, [this, i] { Q_EMIT sectionDigitChosen(i); });
    for (int i = 0; i < int(f.CommandButton1.size()); ++i)
        connect(f.CommandButton1[i], &QPushButton::clicked, this, [this, i] { Q_EMIT keypadPressed(i); });
    // clicked comes from the operator or from click(), not from setChecked, so code that only sets
    // the button's state announces nothing. Check2 and Check4 below use toggled instead, because a
    // change coming from the store must run their handlers too.
    connect(f.Check1, &QPushButton::clicked, this, [this](bool checked) { Q_EMIT displayClearClicked(checked); });
    connect(f.cmdTapeBack, &QPushButton::clicked, this, &frmCtl::tapeBackClicked);
    connect(f.cmdTapeNext, &QPushButton::clicked, this, &frmCtl::tapeNextClicked);
    connect(f.cmdTapeStop, &QPushButton::clicked, this, &frmCtl::tapeStopClicked);
    connect(f.cmdTapeSet, &QPushButton::clicked, this, &frmCtl::tapeSetClicked);

    for (int i = 0; i < 3; ++i)
        connect(f.Option4[i], &QPushButton::clicked, this, [this, i] { Option4_Click(qint16(i)); });
    for (int i = 0; i < 2; ++i) {
        // valueChanged comes only with a real change of the value.
        connect(f.HScroll1[i], &QScrollBar::valueChanged, this, [this, i](int value) {
            // A stored number outside the bar's range is clamped by setValue; when that moves the
            // bar, this line writes the clamped value back to the store.
            m_store.set(kBarField[i], value);
            HScroll1_Change(i);
        });
    }
    connect(f.Check2, &QCheckBox::toggled, this,
            [this](bool checked) { m_store.set(Field::LateNight, checked ? 1 : 0); });
    // Runs on every change of Check4, by click or from the store.
    connect(f.Check4, &QPushButton::toggled, this, [this](bool checked) { Check4_Click(checked); });
    connect(f.Command4, &QPushButton::clicked, this, [this] { Command4_Click(); });
    connect(f.Command8, &QPushButton::clicked, this, [this] { Command8_Click(); });

    // Control and store feed each other without looping: a control writes the store, the store's
    // signal leads to showField, and setting a control to the value it already has emits nothing.
    connect(&m_store, &SettingsStore::fieldChanged, this, [this](int field) { showField(field); });
    connect(&m_store, &SettingsStore::replaced, this, [this] { showStoredFields(); });
}

// Puts one store field on its control; a field without a control here is ignored. The two flags
// count as on only at exactly 1, so a stored 2 shows as clear.
void frmCtl::showField(int field)
{
    const CtrlDataInfo &info = m_store.record().ctrlDataInfo;
    const frmCtlForm &f = *m_form;
    switch (field) {
    case Field::ScrollSpeed:
        f.HScroll1[0]->setValue(info.ScrollSpeed);
        break;
    case Field::ScrollInterval:
        f.HScroll1[1]->setValue(info.ScrollInterval);
        break;
    case Field::LateNight:
        f.Check2->setChecked(info.LateNight == 1);
        break;
    case Field::PreviewOpen:
        f.Check4->setChecked(info.PreviewOpen == 1);
        break;
    default:
        break;
    }
}

// Used at construction and whenever the store's whole record is replaced, as all four controls may
// then be out of date.
void frmCtl::showStoredFields()
{
    for (int field : {Field::ScrollSpeed, Field::ScrollInterval, Field::LateNight, Field::PreviewOpen})
        showField(field);
}

// Reached through toggled, so a click and a store write take the same path. With checked true the
// client area goes from 353 x 173 to 594 x 173. The size is fixed, so it has to be set anew rather
// than resized.
void frmCtl::Check4_Click(bool checked)
{
    m_store.set(Field::PreviewOpen, checked ? 1 : 0);
    QPushButton *toggle = m_form->Check4;
    // The height, the left and the top stay; the panel grows on its right.
    setFixedSize(checked ? kClientWidthWide : kClientSize.width(), kClientSize.height());
    const frmCtlForm &f = *m_form;
    for (QWidget *w : std::initializer_list<QWidget *>{f.Label4, f.picSeirikenPrev, f.Combo1})
        w->setVisible(checked);
    if (checked) {
        toggle->setText(QStringLiteral("<<"));
        toggle->setToolTip(QStringLiteral("整理券プレビューを隠します"));
    } else {
        toggle->setText(QStringLiteral(">>"));
        toggle->setToolTip(QStringLiteral("整理券プレビューを開きます"));
    }
}

void frmCtl::Form_Load()
{
    m_board.setWindowTitle(QStringLiteral("カルネア - 型番:") + QCoreApplication::applicationName());
    for (int i = 0; i < 12; ++i) {
        m_buttonRgn[i] = roundRectRegion(2, 2, 28, 25, 2, 2);
        // The button keeps its own copy of the region, so releaseButtonRegions can empty the array
        // later without changing the button's shape.
        m_form->CommandButton1[i]->setMask(m_buttonRgn[i]);
        m_form->CommandButton1[i]->update();
    }
    Q_EMIT tapeLoadRequested();
}

void frmCtl::releaseButtonRegions()
{
    for (QRegion &region : m_buttonRgn)
        region = QRegion();
}

// The signal goes out even when no board look is set, so listeners hear of the chosen state in
// either case. The index is passed on unchecked.
void frmCtl::Option4_Click(qint16 index)
{
    // The board's look puts the state's panel and label colour on the board.
    if (m_look)
        m_look->showBacklight(m_store.record().panelInfo, index);
    Q_EMIT backlightShown(index);
}

// The label of the changed bar is rewritten, but both bar values go to the stop-name display
// whichever bar moved. The narrowing to qint16 loses nothing, as the speed bar ends at 2000.
void frmCtl::HScroll1_Change(int index)
{
    const frmCtlForm &f = *m_form;
    f.Label1[index]->setText(QString::number(f.HScroll1[index]->value()));
    ChimeiCtl_C2 *chimei = m_board.ChimeiCtl;
    chimei->setSpeed(static_cast<qint16>(f.HScroll1[0]->value()));
    chimei->setScrollStartWait(static_cast<qint32>(f.HScroll1[1]->value()));
}

void frmCtl::Command8_Click()
{
    const QString text = QStringLiteral("機種：") + QCoreApplication::applicationName() + QStringLiteral("\r\n")
        + QStringLiteral("バージョン：") + versionNumber() + QString::fromUtf16(kServiceRelease)
        + QStringLiteral("\r\n") + QStringLiteral("\r\n");
    // Only the board is disabled here; the panel is handed to the call as its first argument. The
    // board is enabled again as soon as the call returns.
    m_board.setEnabled(false);
    Companion::instance().Call_dlg110(this, 1, text);
    m_board.setEnabled(true);
}

void frmCtl::Command4_Click()
{
    // Without a handler, or when it gives no dialog, the method leaves before either window is
    // disabled, so no path keeps them locked.
    QDialog *options = m_options ? m_options() : nullptr;
    if (!options)
        return;
    m_board.setEnabled(false);
    setEnabled(false);
    // Returns when "OK" has hidden the dialog.
    options->exec();
    m_board.setEnabled(true);
    setEnabled(true);
    // The stop name again with the new look; the row shown is CurrentIndex
    // + 1, whose name is empty while no route is set.
    ChimeiCtl_C2 &chimei = *m_board.ChimeiCtl;
    chimei.SetChimei(QString());
    // The route is read after the dialog has closed, so a change made meanwhile is respected. A
    // CurrentIndex of -1 gives row 0, which is outside 1 .. kFareRows and shows an empty name; 0
    // gives row 1.
    const int row = m_route.CurrentIndex + 1;
    chimei.SetChimei(row >= 1 && row <= kFareRows ? m_fareTable.row(row).Chimei : QString());
}

void frmCtl::setSteppingEnabled(bool enabled)
{
    const frmCtlForm &f = *m_form;
    f.Command2[0]->setEnabled(enabled);
    f.Command2[1]->setEnabled(enabled);
    f.Check1->setEnabled(enabled);
}

// Check1 is left alone, because it is the button that brings the display back. The tape frame
// needs both conditions: restoring with tapeUsable false enables the entry frames and stepping but
// keeps the tape disabled.
void frmCtl::showDisplayCleared(bool cleared, bool tapeUsable)
{
    const frmCtlForm &f = *m_form;
    f.Frame1[0]->setEnabled(!cleared);
    f.Frame1[1]->setEnabled(!cleared);
    f.Command2[0]->setEnabled(!cleared);
    f.Command2[1]->setEnabled(!cleared);
    f.grpK_Tape->setEnabled(!cleared && tapeUsable);
    f.Frame6->setEnabled(!cleared);
}

void frmCtl::sendEntryFrameBack(int index)
{
    if (index < 0 || index > 1)
        return;
    // The frame behind is hidden as well, so that Tab and a screen reader
    // reach only the frame in front.
    EntryFrame *back = m_form->Frame1[size_t(index)];
    // With two frames, 1 - index is the other one: index 0 brings frame 1 to the front. It is
    // shown before the back frame is hidden, so one of them is visible throughout.
    EntryFrame *front = m_form->Frame1[size_t(1 - index)];
    back->lower();
    front->show();
    back->hide();
}

void frmCtl::showKeypadEntry(const QString &route, const QString &section)
{
    m_form->Label2[0]->setText(route);
    m_form->Label2[2]->setText(section);
}

void frmCtl::setTapeCaption(const QString &caption) { m_form->grpK_Tape->setTitle(caption); }

void frmCtl::setTapeFrameEnabled(bool enabled) { m_form->grpK_Tape->setEnabled(enabled); }

void frmCtl::setTapeButtonsEnabled(bool enabled)
{
    const frmCtlForm &f = *m_form;
    for (QPushButton *b : {f.cmdTapeBack, f.cmdTapeNext, f.cmdTapeStop, f.cmdTapeSet})
        b->setEnabled(enabled);
}

// Goes through the button's click(), so listeners get keypadPressed just as for the operator, and
// a disabled button does nothing. An index outside the keypad is ignored.
void frmCtl::pressKeypad(int index)
{
    if (index >= 0 && index < int(m_form->CommandButton1.size()))
        m_form->CommandButton1[size_t(index)]->click();
}

void frmCtl::chooseDigits(const QString &route, const QString &section)
{
    const frmCtlForm &f = *m_form;
    // Keeps the last digits and pads on the left: with five lists, "12" becomes "00012" and
    // selects rows 0, 0, 0, 1, 2, while "123456" becomes "23456".
    const QString r = route.right(int(f.List2.size())).rightJustified(int(f.List2.size()), QLatin1Char('0'));
    const QString s = section.right(int(f.List3.size())).rightJustified(int(f.List3.size()), QLatin1Char('0'));
    // The row number is the digit itself; a character that is no digit gives -1. The lists are set
    // one after another, so a listener can see a partly changed number before the last one is set.
    for (size_t i = 0; i < f.List2.size(); ++i)
        f.List2[i]->setCurrentRow(r[qsizetype(i)].digitValue());
    for (size_t i = 0; i < f.List3.size(); ++i)
        f.List3[i]->setCurrentRow(s[qsizetype(i)].digitValue());
}

std::array<int, kRouteDigits> frmCtl::routeDigitRows() const
{
    std::array<int, kRouteDigits> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = m_form->List2[i]->selectedRow();
    return rows;
}

std::array<int, kSectionDigits> frmCtl::sectionDigitRows() const
{
    std::array<int, kSectionDigits> rows{};
    for (size_t i = 0; i < rows.size(); ++i)
        rows[i] = m_form->List3[i]->selectedRow();
    return rows;
}

bool frmCtl::displayCleared() const { return m_form->Check1->isChecked(); }

// Read from the store, not from Check2, with the same test for exactly 1 that showField uses.
bool frmCtl::lateNight() const { return m_store.record().ctrlDataInfo.LateNight == 1; }

bool frmCtl::backlightChosen(int index) const
{
    // The range is tested first, so a wrong index gives false and a negative one never reaches the
    // cast to size_t.
    return index >= 0 && index < int(m_form->Option4.size()) && m_form->Option4[size_t(index)]->isChecked();
}

int frmCtl::companyIndex() const { return m_form->Combo1->currentIndex(); }

SeirikenPreview &frmCtl::ticketPicture() { return *m_form->picSeirikenPrev; }

QComboBox &frmCtl::companyList() { return *m_form->Combo1; }

void frmCtl::placeAtBottomRight(const QRect &screen) { m_placement->placeAtBottomRight(screen); }

void frmCtl::placeFrameAt(const QPoint &topLeft) { m_placement->placeFrameAt(topLeft); }

// Without a handler the answer is false, so the panel stays open. m_asking covers the whole
// handler call, during which a dialog's event loop may deliver another close request.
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

void frmCtl::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::WindowStateChange && (windowState() & Qt::WindowMinimized)) {
        // Restored from the event loop, not from inside the state change.
        QTimer::singleShot(0, this, [this] {
            // The state is tested again because it may have changed before the timer fired. Only
            // the minimised bit is cleared, other state bits stay, and with the panel as context
            // the timer is dropped if the panel is destroyed first.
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
    // The window's close button and a direct call of QueryUnload thus follow the same rule; an
    // ignored event leaves the panel open.
    if (QueryUnload())
        event->accept();
    else
        event->ignore();
}

} // namespace carnea
