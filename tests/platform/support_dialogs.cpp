// SPDX-License-Identifier: GPL-3.0-or-later
#include "support_dialogs.h"

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>

namespace carnea::test {

// Posts a zero-delay timer that fires inside the event loop of the modal dialog the caller opens
// next, so it must be called before that blocking call.
void whenOpen(std::function<void(QDialog &)> act)
{
    QTimer::singleShot(0, qApp, [act] {
        auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
        if (!dialog) {
            // Without a modal dialog, rejecting the visible ones lets their loops end.
            for (QWidget *w : QApplication::topLevelWidgets()) {
                if (auto *d = qobject_cast<QDialog *>(w); d && d->isVisible())
                    d->reject();
            }
            QFAIL("no dialog opened");
        }
        act(*dialog);
        if (dialog->isVisible())
            dialog->reject();
    });
}

} // namespace carnea::test
