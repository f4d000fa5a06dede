// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/panelbutton.h"

#include <QStyleOptionButton>
#include <QStylePainter>

namespace carnea {

// The style draws the button with its caption taken out, then the caption is painted over it,
// centred and word-wrapped.
void PanelButton::paintEvent(QPaintEvent *)
{
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QString caption = option.text;
    // Left in, the text would also be drawn by the style, beneath the wrapped copy.
    option.text.clear();
    p.drawControl(QStyle::CE_PushButton, option);
    const QRect area = style()->subElementRect(QStyle::SE_PushButtonContents, &option, this);
    // An enabled button keeps the Active text colour even in an inactive window.
    p.setPen(option.palette.color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::ButtonText));
    p.drawText(area, Qt::AlignCenter | Qt::TextWordWrap, caption);
}

} // namespace carnea
