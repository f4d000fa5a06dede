// SPDX-License-Identifier: GPL-3.0-or-later
// The version box: the text in lines, an OK button, modal over its owner.
#include "platform/companion.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QStyle>
#include <QVBoxLayout>

namespace carnea {

// Shows text beside an information icon in a modal box and returns once the box is closed. Line
// ends are normalised before the label gets the text, and the size is fixed last, from the
// finished layout. The second argument has no effect.
void QtCompanion::Call_dlg110(QWidget *owner, qint32, const QString &text)
{
    QDialog box(owner);
    box.setObjectName(QStringLiteral("dlg110"));
    box.setWindowTitle(QStringLiteral("バージョン情報"));
    box.setWindowFlag(Qt::WindowContextHelpButtonHint, false);

    auto *icon = new QLabel(&box);
    const int size = box.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &box);
    icon->setPixmap(box.style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(size));
    icon->setAlignment(Qt::AlignTop);

    auto *label = new QLabel(&box);
    label->setObjectName(QStringLiteral("dlg110Text"));
    // Characters such as < and & in the text appear as they are instead of being read as markup.
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    QString lines = text;
    lines.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    // Line ends at the end would show as blank lines: "A\r\nB\r\n\r\n" becomes "A\nB".
    while (lines.endsWith(QLatin1Char('\n')))
        lines.chop(1);
    label->setText(lines);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &box);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &box, &QDialog::accept);

    auto *row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(label, 1);
    auto *layout = new QVBoxLayout(&box);
    layout->addLayout(row);
    layout->addWidget(buttons);
    // Has to follow the filling of the layout, since the size hint comes from it; the width is at
    // least 280.
    box.setFixedSize(box.sizeHint().expandedTo(QSize(280, 0)));
    box.exec();
}

} // namespace carnea
