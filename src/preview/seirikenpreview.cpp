// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/seirikenpreview.h"

#include <QAction>
#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace carnea {

// Keeps the ticket picture in m_image and paints the widget from it, so nothing has to be drawn
// again when the widget is covered or hidden. Callers draw into the image that image() returns;
// that call first runs followSize, which brings the picture to the widget's present size. The copy
// menu opens from a right-button press or from the keyboard and takes the same image.
SeirikenPreview::SeirikenPreview(QWidget *parent)
    : QWidget(parent)
    , m_image(1, 1, QImage::Format_RGB32)
{
    setObjectName(QStringLiteral("picSeirikenPrev"));
    // Qt does not erase the background before paintEvent, which avoids flicker; this holds because
    // the image is brought to the widget's full size before it is painted.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Tab reaches it; a click does not take the focus from the panel.
    setFocusPolicy(Qt::TabFocus);
    m_image.fill(Qt::white);

    MnuHide = new QMenu(QStringLiteral("MnuHide"), this);
    MnuHide->setObjectName(QStringLiteral("MnuHide"));
    MnuHideCopy = MnuHide->addAction(QStringLiteral("コピー(&C)"));
    MnuHideCopy->setObjectName(QStringLiteral("MnuHideCopy"));
    connect(MnuHideCopy, &QAction::triggered, this, [this] { MnuHideCopy_Click(); });
}

QImage &SeirikenPreview::image()
{
    followSize();
    return m_image;
}

const QImage &SeirikenPreview::image() const
{
    followSize();
    return m_image;
}

// Const, with m_image mutable, so that the const image() can bring the picture up to date too. At
// an unchanged size it does nothing, so calling it before each use costs little.
void SeirikenPreview::followSize() const
{
    // At least one pixel each way, since a QPainter cannot draw on an empty image: a box of 200 by
    // 0 keeps a picture of 200 by 1.
    const QSize want = size().expandedTo(QSize(1, 1));
    if (want == m_image.size())
        return;
    QImage grown(want, QImage::Format_RGB32);
    grown.fill(Qt::white);
    QPainter p(&grown);
    p.drawImage(0, 0, m_image);
    // Ended before the assignment, because copying a QImage that is still being painted on copies
    // its pixels instead of sharing them.
    p.end();
    m_image = grown;
}

void SeirikenPreview::clear()
{
    followSize();
    m_image.fill(Qt::white);
    update();
}

void SeirikenPreview::MnuHideCopy_Click()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (!clipboard)
        return;
    clipboard->clear();
    clipboard->setImage(image().copy());
}

void SeirikenPreview::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, image());
    if (hasFocus()) {
        // Where the keyboard is, drawn over the ticket (the copy takes the
        // image, never the mark).
        QStyleOptionFocusRect option;
        option.initFrom(this);
        // One pixel in from each edge: a box of 200 by 100 gets a mark of 198 by 98.
        option.rect = rect().adjusted(1, 1, -1, -1);
        option.backgroundColor = Qt::white;
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &option, &p, this);
    }
}

void SeirikenPreview::popupFromKeyboard() { MnuHide->popup(mapToGlobal(QPoint(0, 0))); }

void SeirikenPreview::keyPressEvent(QKeyEvent *event)
{
    const bool menuKey = event->key() == Qt::Key_Menu && event->modifiers() == Qt::NoModifier;
    const bool shiftF10 = event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier;
    if (menuKey || shiftF10) {
        popupFromKeyboard();
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void SeirikenPreview::contextMenuEvent(QContextMenuEvent *event)
{
    // The right button opens the menu at its press already.
    if (event->reason() == QContextMenuEvent::Keyboard)
        popupFromKeyboard();
    // Accepted for the mouse as well, so that the event does not go on to the parent and open a
    // menu there.
    event->accept();
}

void SeirikenPreview::focusInEvent(QFocusEvent *event)
{
    QWidget::focusInEvent(event);
    // The focus mark is part of paintEvent, so gaining or losing the focus needs a repaint.
    update();
}

void SeirikenPreview::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    update();
}

void SeirikenPreview::mousePressEvent(QMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        MnuHide->popup(event->globalPosition().toPoint());
    event->accept();
}

void SeirikenPreview::resizeEvent(QResizeEvent *event)
{
    followSize();
    QWidget::resizeEvent(event);
}

} // namespace carnea
