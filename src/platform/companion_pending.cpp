// Dialogs of the companion layer whose features have not landed yet. Each
// answers "cancelled" until its feature brings the real dialog.
#include "platform/companion.h"

namespace carnea {

// The file, folder and colour dialogs arrive with the options dialog.
QString QtCompanion::Qv3FileDlg(QWidget *, const QList<QPair<QString, QString>> &, const QString &)
{
    return {};
}

QString QtCompanion::Qv3FolderDlg(QWidget *, const QString &)
{
    return {};
}

qint32 QtCompanion::Qv3ChooseColor(QWidget *, Colour &, std::array<Colour, kCustColorCount> &)
{
    return 0;
}

} // namespace carnea
