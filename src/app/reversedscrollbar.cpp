// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/reversedscrollbar.h"

#include <QMouseEvent>

namespace carnea {

ReversedScrollBar::ReversedScrollBar(QWidget *parent)
    : QScrollBar(Qt::Horizontal, parent)
{
    setInvertedAppearance(true);
    // The value changes when a dragged thumb is let go, not at every pixel.
    setTracking(false);
    connect(this, &QAbstractSlider::actionTriggered, this, &ReversedScrollBar::onAction);
}

void ReversedScrollBar::mousePressEvent(QMouseEvent *event)
{
    m_mouseAction = true;
    QScrollBar::mousePressEvent(event);
}

void ReversedScrollBar::mouseReleaseEvent(QMouseEvent *event)
{
    QScrollBar::mouseReleaseEvent(event);
    m_mouseAction = false;
}

void ReversedScrollBar::onAction(int action)
{
    if (!m_mouseAction)
        return;
    // value() still holds the value before the action here.
    int step = 0;
    switch (action) {
    case SliderSingleStepAdd:
        step = -singleStep();
        break;
    case SliderSingleStepSub:
        step = singleStep();
        break;
    case SliderPageStepAdd:
        step = -pageStep();
        break;
    case SliderPageStepSub:
        step = pageStep();
        break;
    default:
        return;
    }
    setSliderPosition(qBound(minimum(), value() + step, maximum()));
}

} // namespace carnea
