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
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>

namespace carnea {

PluginPage::PluginPage(PluginPageControls controls, SettingsStore *store, QObject *parent)
    : QObject(parent)
    , m_c(controls)
    , m_store(store)
{
}

void PluginPage::storeText(int field, const QString &text)
{
    if (m_store)
        m_store->setText(field, text);
}

qint32 PluginPage::SetPlgin(const QString &path)
{
    if (path.isEmpty())
        return 0;
    PlgInfo info;
    if (QV4_GetPlgInfo(path, info) == 0)
        return 0;
    QV4_SetPlgComment(path, m_c.txtPlginComment);
    if (m_c.List1) {
        m_c.List1->clear();
        m_c.List1->addItems(plgInfoLines(info));
    }
    if (m_c.picSeirikenPrev)
        m_c.picSeirikenPrev->resize(info.PrevWidth, info.PrevHeight);
    if (info.CorpSwitch >= 1 && m_c.Combo1) {
        QV4_SetCorpAddList(path, m_c.Combo1);
        // Filled, but no company chosen until the operator chooses one.
        m_c.Combo1->setCurrentIndex(-1);
    }
    return 1;
}

void PluginPage::Command1_Click()
{
    const QString path = Companion::instance().Qv3FileDlg(
        m_c.owner, {{QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}},
        QStringLiteral("プラグインの選択"));
    // A path the settings file could not hold is refused before anything
    // changes.
    if (path.isEmpty() || refuseUnstorableText(path))
        return;
    if (m_c.Combo1)
        m_c.Combo1->clear();
    if (SetPlgin(path) != 0) {
        if (m_c.txtSeiriPlgDir)
            m_c.txtSeiriPlgDir->setText(path);
        storeText(Field::SeiriPlgPath, path);
        return;
    }
    showMessage(QStringLiteral("指定したファイルはプラグインでないか、内容が不正です"),
                QStringLiteral("プラグインロードエラー"), MessageIcon::Critical, MessageButtons::Ok);
}

void PluginPage::Command11_Click()
{
    if (m_c.txtSeiriPlgDir)
        m_c.txtSeiriPlgDir->clear();
    storeText(Field::SeiriPlgPath, QString());
    if (m_c.List1)
        m_c.List1->clear();
    if (m_c.txtPlginComment)
        m_c.txtPlginComment->clear();
}

void PluginPage::Command7_Click()
{
    // The dialog gets no date; it offers today's.
    QDate date;
    if (Companion::instance().Call_dlg111(m_c.owner, date) == 0 || !date.isValid() || !isTicketYear(date.year()))
        return;
    const QString text = fixedDateText(date);
    if (m_c.Label10)
        m_c.Label10->setText(text);
    storeText(Field::FixedDate, text);
}

} // namespace carnea
