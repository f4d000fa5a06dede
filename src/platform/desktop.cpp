// SPDX-License-Identifier: GPL-3.0-or-later
// Desktop services: opening a folder in the file manager and Qt's own
// texts in Japanese.
#include "platform/companion.h"

#include "core/base/messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>
#include <QUrl>

namespace carnea {

bool openFolderInFileManager(const QString &folder)
{
    if (folder.isEmpty())
        return false;
    const QFileInfo info(folder);
    if (!info.isDir())
        return false;
    if (QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath())))
        return true;
    // The folder is there, but nothing on this desktop opens folders (no
    // file manager, no xdg-open): say so rather than do nothing.
    showMessage(QStringLiteral("フォルダーを開くファイルマネージャーが見つかりません。\r\n"
                               "  フォルダー：%1\r\n"
                               "  (xdg-utils の xdg-open とファイルマネージャーを入れると開けます)")
                    .arg(QDir::toNativeSeparators(info.absoluteFilePath())),
                QString(), MessageIcon::Exclamation);
    return false;
}

bool installJapaneseTranslations(QObject *app)
{
    // The program speaks Japanese whatever the desktop's language.
    auto *translator = new QTranslator(app);
    if (!translator->load(QStringLiteral("qtbase_ja"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}

} // namespace carnea
