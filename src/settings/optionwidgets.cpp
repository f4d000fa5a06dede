// SPDX-License-Identifier: GPL-3.0-or-later
#include "settings/optionwidgets.h"

#include "core/base/colour.h"

#include <QPainter>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace carnea {
namespace {

// Draws the indicator as a bare primitive and the caption as word-wrapped text, because Qt's own
// label drawing does not wrap a caption. With exclusive set, the radio button's metrics and mark
// replace the check box's.
template<typename Button> void paintWrapped(Button *button, bool exclusive)
{
    QStylePainter p(button);
    QStyleOptionButton option;
    option.initFrom(button);
    option.state |= button->isChecked() ? QStyle::State_On : QStyle::State_Off;
    if (button->isDown())
        option.state |= QStyle::State_Sunken;
    // The indicator alone, centred on the height, then the caption beside it.
    const int indicator = button->style()->pixelMetric(
        exclusive ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
    const int indicatorHeight = button->style()->pixelMetric(
        exclusive ? QStyle::PM_ExclusiveIndicatorHeight : QStyle::PM_IndicatorHeight, nullptr, button);
    QStyleOptionButton mark = option;
    // Whole pixels: a button 30 high with an indicator 13 high puts it at (30 - 13) / 2 = 8.
    mark.rect = QRect(0, (button->height() - indicatorHeight) / 2, indicator, indicatorHeight);
    p.drawPrimitive(exclusive ? QStyle::PE_IndicatorRadioButton : QStyle::PE_IndicatorCheckBox, mark);

    const int left = captionOffset(button, exclusive);
    const QRect text(left, 0, button->width() - left, button->height());
    p.setPen(option.palette.color(button->isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    p.drawText(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, button->text());
    if (button->hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(button);
        // The flags must match those of drawText above, or this would measure other line breaks
        // than the ones drawn.
        focus.rect = p.boundingRect(text, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap, button->text())
                         .adjusted(-1, 0, 1, 0)
                         .intersected(button->rect());
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace

// paintWrapped starts the caption here, so anything laid over a caption needs the same sum: an
// indicator of 13 and a spacing of 6 give 19.
int captionOffset(const QWidget *button, bool exclusive)
{
    const QStyle *style = button->style();
    const int indicator =
        style->pixelMetric(exclusive ? QStyle::PM_ExclusiveIndicatorWidth : QStyle::PM_IndicatorWidth, nullptr, button);
    const int spacing = style->pixelMetric(
        exclusive ? QStyle::PM_RadioButtonLabelSpacing : QStyle::PM_CheckBoxLabelSpacing, nullptr, button);
    return indicator + spacing;
}

void WrapCheckBox::paintEvent(QPaintEvent *) { paintWrapped(this, false); }

bool WrapCheckBox::hitButton(const QPoint &pos) const { return rect().contains(pos); }

void WrapRadioButton::paintEvent(QPaintEvent *) { paintWrapped(this, true); }

bool WrapRadioButton::hitButton(const QPoint &pos) const { return rect().contains(pos); }

QColor colourFromBgr(Colour bgr) { return QColor::fromRgb(rgbFromColour(bgr)); }

void ColourButton::setColour(Colour colour)
{
    // The top byte goes before the comparison, so 0x01C0C0C0 counts as 0x00C0C0C0.
    colour &= 0x00FFFFFF;
    if (colour == m_colour)
        return;
    // Stored before the signal goes out, so a slot that reads colour() gets the new value, and one
    // that sets the same colour again returns above instead of looping.
    m_colour = colour;
    update();
    Q_EMIT colourChanged(colour);
}

void ColourButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    p.drawControl(QStyle::CE_PushButtonBevel, option);
    // The patch leaves 3 pixels free at each edge, 4 while the button is held down. The focus
    // rectangle, 2 pixels in, starts just outside it.
    const int margin = 3 + (isDown() ? 1 : 0);
    p.fillRect(rect().adjusted(margin, margin, -margin, -margin), colourFromBgr(m_colour));
    if (hasFocus()) {
        QStyleOptionFocusRect focus;
        focus.initFrom(this);
        focus.rect = rect().adjusted(2, 2, -2, -2);
        p.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
    }
}

} // namespace carnea
