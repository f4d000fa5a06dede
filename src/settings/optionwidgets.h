// SPDX-License-Identifier: GPL-3.0-or-later
// The kinds of control the options dialog is made of, beyond Qt's own:
// check boxes and option buttons whose captions wrap onto more lines, and the
// colour button whose face shows its colour.
#pragma once

#include "core/settings/settingsrecord.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>

namespace carnea {

// Where the caption of a check box or option button starts, from its left
// edge: the indicator and the gap after it.
int captionOffset(const QWidget *button, bool exclusive);

// A check box whose caption wraps at the control's width. The indicator
// stands at the left, centred on the control's height; the whole control
// takes the clicks.
class WrapCheckBox : public QCheckBox
{
    Q_OBJECT
public:
    using QCheckBox::QCheckBox;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

// An option button whose caption wraps at the control's width.
class WrapRadioButton : public QRadioButton
{
    Q_OBJECT
public:
    using QRadioButton::QRadioButton;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
};

// A button whose whole face is its colour (0x00BBGGRR), as the colour
// pickers of the options show it.
class ColourButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

    [[nodiscard]] Colour colour() const { return m_colour; }
    // colourChanged only on a real change.
    void setColour(Colour colour);

Q_SIGNALS:
    void colourChanged(carnea::Colour colour);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    Colour m_colour = 0;
};

QColor colourFromBgr(Colour bgr);

} // namespace carnea
