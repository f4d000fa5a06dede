// SPDX-License-Identifier: GPL-3.0-or-later
// A push button whose caption wraps onto more lines when it is too long for
// the button, as narrow panel buttons and page buttons need.
#pragma once

#include <QPushButton>

namespace carnea {

class PanelButton : public QPushButton
{
    Q_OBJECT
public:
    using QPushButton::QPushButton;

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace carnea
