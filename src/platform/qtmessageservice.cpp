// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/qtmessageservice.h"

#include <QApplication>
#include <QMessageBox>

namespace carnea {

// Shows a message as a modal box and turns the button pressed into the program's own answer. The
// message's icon and button set are mapped to Qt's, exec() blocks until the box is closed, and its
// result is mapped back.
MessageAnswer QtMessageService::show(const Message &message)
{
    // With no active window the parent is null, and the box stands on its own.
    QMessageBox box(QApplication::activeWindow());
    box.setWindowTitle(message.title);
    // The replacement works on a copy, as message is const; "a\r\nb" becomes "a\nb".
    box.setText(QString(message.text).replace(QStringLiteral("\r\n"), QStringLiteral("\n")));
    switch (message.icon) {
    case MessageIcon::None:
        box.setIcon(QMessageBox::NoIcon);
        break;
    case MessageIcon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageIcon::Exclamation:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageIcon::Critical:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageIcon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    QMessageBox::StandardButtons buttons;
    switch (message.buttons) {
    case MessageButtons::Ok:
        buttons = QMessageBox::Ok;
        break;
    case MessageButtons::OkCancel:
        buttons = QMessageBox::Ok | QMessageBox::Cancel;
        break;
    case MessageButtons::YesNo:
        buttons = QMessageBox::Yes | QMessageBox::No;
        break;
    case MessageButtons::YesNoCancel:
        buttons = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
        break;
    case MessageButtons::RetryCancel:
        buttons = QMessageBox::Retry | QMessageBox::Cancel;
        break;
    }
    box.setStandardButtons(buttons);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return MessageAnswer::Yes;
    case QMessageBox::No:
        return MessageAnswer::No;
    case QMessageBox::Cancel:
        return MessageAnswer::Cancel;
    case QMessageBox::Retry:
        return MessageAnswer::Retry;
    // Ok has no case of its own and ends here with whatever else exec() returns; a Yes/No box has
    // no Ok, so there it counts as No.
    default:
        return message.buttons == MessageButtons::YesNo ? MessageAnswer::No : MessageAnswer::Ok;
    }
}

} // namespace carnea
