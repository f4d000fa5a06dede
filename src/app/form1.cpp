// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/form1.h"

#include "app/boardlayout.h"
#include "app/builtinpanel.h"
#include "app/roundregion.h"
#include "controls/chimeictl_c2.h"
#include "controls/degitgroup.h"
#include "controls/k_degit.h"
#include "core/base/colour.h"
#include "core/display/seirikennum.h"
#include "core/display/spokentext.h"
#include "platform/companion.h"

#include <QCloseEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWindow>

namespace carnea {
namespace {

// The stop-name display's text colour on this board.
constexpr quint32 kChimeiForeColor = 0x80C0FF;
// The label colour the labels are created with.
const QColor kLabelCreatedColour(0x00, 0x80, 0x00);

// A label takes the presses on it, so they never move the window.
class SeiriLabel : public QLabel
{
public:
    using QLabel::QLabel;

protected:
    void mousePressEvent(QMouseEvent *event) override { event->accept(); }
};

} // namespace

Form1::Form1(QWidget *parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint)
{
    setObjectName(QStringLiteral("Form1"));
    setFixedSize(board::kWindowWidth, board::kWindowHeight);
    // The labels' face and created text colour are the window's own, so the
    // fifty labels take them as they are made instead of each resolving a
    // font and a palette of its own. Nothing else on the window draws with
    // them: the cells and the stop-name display draw in their own colours.
    setFont(labelNumberFont());
    QPalette pal = palette();
    pal.setColor(QPalette::WindowText, kLabelCreatedColour);
    setPalette(pal);

    imgRes[0] = builtinPanelPicture();

    createCells();
    createLabels();

    ChimeiCtl = new ChimeiCtl_C2(this);
    ChimeiCtl->setObjectName(QStringLiteral("ChimeiCtl"));
    ChimeiCtl->setGeometry(board::kChimeiRect);
    ChimeiCtl->setForeColor(kChimeiForeColor);
}

Form1::~Form1() = default;

void Form1::createCells()
{
    for (int k = 0; k <= 50; ++k) {
        auto *cell = new K_Degit(this);
        cell->setObjectName(QStringLiteral("Degit_%1").arg(k));
        if (k == 0) {
            cell->move(board::kDegit0Pos);
            cell->hide();
        } else {
            cell->setGeometry(board::cellRect(k));
            connect(cell, &K_Degit::DblClick, this, [this, k] { onDegitDblClick(k); });
        }
        Degit[k] = cell;
    }
    for (int i = 0; i < 2; ++i) {
        auto *cell = new K_Degit(this);
        cell->setObjectName(QStringLiteral("TimeDegit_%1").arg(i));
        cell->setKeta(2);
        cell->move(board::kTimeDegitPos[i]);
        // No operation shows the clock.
        cell->hide();
        TimeDegit[i] = cell;
    }
}

void Form1::createLabels()
{
    for (int k = 0; k <= 50; ++k) {
        auto *label = new SeiriLabel(this);
        label->setObjectName(QStringLiteral("lblSeiriNum_%1").arg(k));
        label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
        if (k == 0) {
            label->hide();
        } else {
            label->setGeometry(board::labelRect(k));
            label->setText(seiriNumberText(k, false));
        }
        // Under the cells: in some rows a label's top row lies on the bottom
        // row of the cell above it, where the label's text inks nothing; on
        // top, the label would be repainted with every repaint of that cell.
        label->lower();
        lblSeiriNum[k] = label;
    }
    for (int k = 1; k <= 50; ++k)
        Degit[k]->setSpokenUnit(fareUnit(), noFareText());
    nameFareCells();
}

void Form1::nameFareCells()
{
    for (int k = 1; k <= 50; ++k)
        Degit[k]->setSpokenLabel(fareCellLabel(k, lblSeiriNum[k]->text()));
}

QFont Form1::labelNumberFont()
{
    // The board's own digit face is not a system font; IPAGothic has bold
    // full-width digits that fit the 52 x 16 label.
    QFont f(QStringLiteral("IPAGothic"));
    f.setPixelSize(17); // 12.75 points at 96 dots per inch
    f.setBold(true);
    return f;
}

QFont Form1::labelWordFont()
{
    QFont f = labelNumberFont();
    f.setFamily(QStringLiteral("IPAPGothic"));
    return f;
}

void Form1::setPicture(const QImage &picture)
{
    m_picture = picture;
    update();
}

void Form1::SeirikenNumSet(qint16 style, qint16 zeroPad)
{
    const SeiriLabelTexts texts = SeirikenNumTexts(style, zeroPad);
    // Only the face name changes; size and weight stay.
    QFont face = lblSeiriNum[1]->font();
    face.setFamily(texts.label1Face == SeiriLabelFace::Number ? labelNumberFont().family() : labelWordFont().family());
    lblSeiriNum[1]->setFont(face);
    for (int k = 1; k <= 50; ++k) {
        if (texts.text[k])
            lblSeiriNum[k]->setText(*texts.text[k]);
    }
    nameFareCells();
}

void Form1::setSeiriLabelColour(quint32 colour)
{
    const QColor textColour = QColor::fromRgb(rgbFromColour(colour));
    for (int k = 1; k <= 50; ++k) {
        // Every label has its own text colour from its creation on, so a
        // label that already has this one would get the same palette again;
        // that costs a whole palette resolution and changes nothing.
        QPalette pal = lblSeiriNum[k]->palette();
        const bool same = pal.color(QPalette::Active, QPalette::WindowText) == textColour
            && pal.color(QPalette::Inactive, QPalette::WindowText) == textColour
            && pal.color(QPalette::Disabled, QPalette::WindowText) == textColour;
        if (same)
            continue;
        pal.setColor(QPalette::WindowText, textColour);
        lblSeiriNum[k]->setPalette(pal);
    }
}

void Form1::applyOutline()
{
    const QRect client = rect();
    setMask(roundRectRegion(0, 0, client.right() + 1, client.bottom() + 1, 12, 12));
    update();
}

void Form1::onDegitDblClick(int index)
{
    std::span<K_Degit *const> fareCells(Degit.data() + 1, 50);
    Degit_DblClick(*Degit[index], fareCells, m_controlPanel,
                   [](QWidget *owner, qint16 keta, DigitDialogValues &values) {
                       return Companion::instance().Call_dlg100(owner, keta, values);
                   });
}

void Form1::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), palette().color(QPalette::Button));
    if (!m_picture.isNull())
        p.drawImage(QPoint(0, 0), m_picture);
}

void Form1::mousePressEvent(QMouseEvent *event)
{
    // Presses on cells, labels and the stop-name display belong to them.
    if (event->button() != Qt::LeftButton || childAt(event->position().toPoint())) {
        event->ignore();
        return;
    }
    event->accept();
    Q_EMIT windowMoveRequested();
    QWindow *window = windowHandle();
    if (window && window->startSystemMove())
        return;
    m_dragging = true;
    m_dragOffset = event->globalPosition().toPoint() - frameGeometry().topLeft();
}

void Form1::mouseMoveEvent(QMouseEvent *event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton))
        move(event->globalPosition().toPoint() - m_dragOffset);
    else
        QWidget::mouseMoveEvent(event);
}

void Form1::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        m_dragging = false;
    QWidget::mouseReleaseEvent(event);
}

void Form1::closeEvent(QCloseEvent *event)
{
    if (m_closeAllowed)
        event->accept();
    else
        event->ignore();
}

} // namespace carnea
