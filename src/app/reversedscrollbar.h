// SPDX-License-Identifier: GPL-3.0-or-later
// A horizontal scroll bar whose left end is its largest value, as the
// control panel's speed and pause bars are. The thumb, the arrows and the
// trough all follow the picture: the left arrow and a click left of the thumb
// raise the value and move the thumb to the left. Keys and the wheel keep
// Qt's inverted handling, which already agrees with the picture.
#pragma once

#include <QScrollBar>

namespace carnea {

class ReversedScrollBar : public QScrollBar
{
    Q_OBJECT

public:
    explicit ReversedScrollBar(QWidget *parent = nullptr);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void onAction(int action);

    // True while a mouse button holds an arrow or the trough (the action
    // repeats until release).
    bool m_mouseAction = false;
};

} // namespace carnea
