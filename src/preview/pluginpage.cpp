// SPDX-License-Identifier: GPL-3.0-or-later
#include "preview/pluginpage.h"

#include "core/base/messages.h"
#include "core/settings/settingsfields.h"
#include "core/settings/settingsstore.h"
#include "core/settings/storabletext.h"
#include "core/ticket/ticketdate.h"
#include "core/ticket/ticketplugin.h"
#include "platform/companion.h"
#include "platform/ticketengine.h"
#include "preview/seirikenpreview.h"

#include <QComboBox>
#include <QDate>

namespace carnea {

// Loads a ticket plug-in through the shared TicketEngine and spreads what it offers over the
// page's summary, the preview picture's size and the company list, while the chosen path and the
// fixed date go into the settings store. SetPlgin only shows a plug-in and never stores its path;
// Command1_Click stores the path after SetPlgin has returned 1, so a rejected file leaves the
// stored one alone.
PluginPage::PluginPage(PluginPageControls controls, SettingsStore &store, QObject *parent)
    : QObject(parent)
    , m_c(controls)
    , m_store(store)
{
}

qint32 PluginPage::SetPlgin(const QString &path)
{
    if (path.isEmpty())
        return 0;
    const auto loaded = TicketEngine::instance().load(path);
    if (!loaded)
        return 0;
    // A reference into the shared plug-in; loaded keeps it alive to the end of this method.
    const PlgInfo &info = loaded->plugin.info;
    m_summary.set(plgInfoLines(info), loaded->plugin.notes.join(QLatin1Char('\n')));
    if (m_c.picSeirikenPrev)
        m_c.picSeirikenPrev->resize(info.PrevWidth, info.PrevHeight);
    // The names are added to whatever the list already holds, so a caller that shows another
    // plug-in clears the list first, as Command1_Click does.
    if (info.CorpSwitch >= 1 && m_c.Combo1) {
        m_c.Combo1->addItems(loaded->plugin.companies);
        // Filled, but no company chosen until the operator chooses one.
        m_c.Combo1->setCurrentIndex(-1);
    }
    return 1;
}

void PluginPage::Command1_Click()
{
    const QString path = Companion::instance().Qv3FileDlg(
        m_owner, {{QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}},
        QStringLiteral("プラグインの選択"));
    // A path the settings file could not hold is refused before anything
    // changes.
    if (path.isEmpty() || refuseUnstorableText(path))
        return;
    if (m_c.Combo1)
        m_c.Combo1->clear();
    if (SetPlgin(path) != 0) {
        m_store.setText(Field::SeiriPlgPath, path);
        return;
    }
    showMessage(QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                QStringLiteral("プラグインロードエラー"), MessageIcon::Critical, MessageButtons::Ok);
}

void PluginPage::Command11_Click()
{
    m_store.setText(Field::SeiriPlgPath, QString());
    m_summary.clear();
}

void PluginPage::Command7_Click()
{
    // The dialog gets no date; it offers today's.
    QDate date;
    if (Companion::instance().Call_dlg111(m_owner, date) == 0 || !date.isValid() || !isTicketYear(date.year()))
        return;
    m_store.setText(Field::FixedDate, fixedDateText(date));
}

} // namespace carnea
