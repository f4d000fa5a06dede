// Dialogs of the companion layer whose features have not landed yet. Each
// answers "cancelled" until its feature brings the real dialog.
#include "platform/companion.h"

namespace carnea {

// The date dialog arrives with the ticket plug-in and date settings.
qint32 QtCompanion::Call_dlg111(QWidget *, QDate &)
{
    return 0;
}

} // namespace carnea
