// SPDX-License-Identifier: GPL-3.0-or-later
// The reference of scripts/measure-startup: the least a Qt Widgets program
// does to show two windows, a frameless one of the board's size and a small
// one of the control panel's, captioned like the program's own so that the
// script finds both the same way.
#include <QApplication>
#include <QWidget>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QWidget board(nullptr, Qt::Window | Qt::FramelessWindowHint);
    board.setWindowTitle(QStringLiteral("カルネア - 型番:carnea-startup-floor"));
    board.setFixedSize(632, 322);
    QWidget panel(nullptr, Qt::Dialog);
    panel.setWindowTitle(QStringLiteral("集中操作盤"));
    panel.setFixedSize(353, 173);
    panel.show();
    board.show();
    return app.exec();
}
