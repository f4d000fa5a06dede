// SPDX-License-Identifier: GPL-3.0-or-later
// The file, folder and colour pickers: Qt's own dialogs (not the desktop's),
// so that their texts come from the program's Japanese translation.
#include "platform/companion.h"

#include "core/base/colour.h"

#include <QColorDialog>
#include <QDir>
#include <QFileDialog>
#include <QStringList>

#include <algorithm>

namespace carnea {
namespace {

QColor fromBgr(Colour bgr) { return QColor::fromRgb(rgbFromColour(bgr)); }

Colour toBgr(const QColor &colour) { return colourFromRgb(colour.rgb()); }

} // namespace

QString fileDialogFilter(const QList<QPair<QString, QString>> &filter)
{
    QStringList entries;
    for (const auto &[description, pattern] : filter) {
        // Patterns are separated by ";"; a name matches whatever the case of
        // its extension, as on the file systems these files come from.
        QStringList patterns;
        for (const QString &p : pattern.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString trimmed = p.trimmed();
            patterns << trimmed;
            if (trimmed.toUpper() != trimmed)
                patterns << trimmed.toUpper();
            if (trimmed.toLower() != trimmed)
                patterns << trimmed.toLower();
        }
        patterns.removeDuplicates();
        entries << description + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
    }
    return entries.join(QStringLiteral(";;"));
}

QString QtCompanion::Qv3FileDlg(QWidget *owner, const QList<QPair<QString, QString>> &filter, const QString &title)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("Qv3FileDlg"));
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The operator sees each description as it is given ("Waveサウンド(*.wav)");
    // the patterns Qt matches with stand behind it, hidden.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(fileDialogFilter(filter));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

QString QtCompanion::Qv3FolderDlg(QWidget *owner, const QString &title)
{
    QFileDialog dialog(owner, title);
    dialog.setObjectName(QStringLiteral("Qv3FolderDlg"));
    dialog.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

qint32 QtCompanion::Qv3ChooseColor(QWidget *owner, Colour &colour, std::array<Colour, kCustColorCount> &custom)
{
    // The dialog shows as many custom colours as it has places (16); the
    // last entry of the table stays as it is.
    const int places = std::min(QColorDialog::customCount(), int(custom.size()));
    for (int i = 0; i < places; ++i)
        QColorDialog::setCustomColor(i, fromBgr(custom[size_t(i)]));

    QColorDialog dialog(fromBgr(colour), owner);
    dialog.setObjectName(QStringLiteral("Qv3ChooseColor"));
    dialog.setWindowTitle(QStringLiteral("色の設定"));
    dialog.setOption(QColorDialog::DontUseNativeDialog);
    const bool chosen = dialog.exec() == QDialog::Accepted;

    // Custom colours the operator added stay, whatever the answer.
    for (int i = 0; i < places; ++i)
        custom[size_t(i)] = toBgr(QColorDialog::customColor(i));
    if (!chosen)
        return 0;
    colour = toBgr(dialog.selectedColor());
    return 1;
}

} // namespace carnea
