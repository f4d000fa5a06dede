// SPDX-License-Identifier: GPL-3.0-or-later
// Qt's own texts in Japanese, and opening folders in the file manager.
#include "platform/companion.h"

#include "core/base/messages.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

using namespace carnea;

// Takes the file URLs the desktop is asked to open.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls << url; }
};

class TstDesktop : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldSayYesNoAndCancelInJapanese()
    {
        QVERIFY(installJapaneseTranslations(QCoreApplication::instance()));
        // The texts of the standard buttons of message boxes and dialogs.
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "&Yes").startsWith(QStringLiteral("はい")));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "&No").startsWith(QStringLiteral("いいえ")));
        QVERIFY(QCoreApplication::translate("QPlatformTheme", "Cancel").startsWith(QStringLiteral("キャンセル")));
    }

    void shouldOpenOnlyFoldersThatExist()
    {
        UrlCatcher catcher;
        QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
        QTemporaryDir dir;
        QVERIFY(!openFolderInFileManager(QString()));
        QVERIFY(!openFolderInFileManager(dir.filePath(QStringLiteral("missing"))));
        // A file is not a folder; a name with shell characters is only a name.
        const QString file = dir.filePath(QStringLiteral("a; rm -rf ~"));
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.close();
        QVERIFY(!openFolderInFileManager(file));
        QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("b $(x)")));
        QVERIFY(openFolderInFileManager(dir.filePath(QStringLiteral("b $(x)"))));
        QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
        QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(dir.filePath(QStringLiteral("b $(x)")))});
    }

    void shouldSaySoWhenNothingOpensFolders()
    {
        // The offscreen platform has no file manager and no handler is set.
        RecordingMessageService messages;
        QTemporaryDir dir;
        QVERIFY(!openFolderInFileManager(dir.path()));
        QCOMPARE(messages.messages().size(), size_t(1));
        QVERIFY(messages.messages().front().text.startsWith(
            QStringLiteral("フォルダーを開くファイルマネージャーが見つかりません。")));
        QVERIFY(messages.messages().front().text.contains(dir.path()));
        // A missing folder stays silent, as before.
        QVERIFY(!openFolderInFileManager(dir.filePath(QStringLiteral("missing"))));
        QCOMPARE(messages.messages().size(), size_t(1));
    }

    void shouldBuildTheFileDialogFilter()
    {
        QCOMPARE(fileDialogFilter({{QStringLiteral("Waveサウンド(*.wav)"), QStringLiteral("*.wav")},
                                   {QStringLiteral("整理券プラグイン(*.4SP)"), QStringLiteral("*.4SP")}}),
                 QStringLiteral("Waveサウンド(*.wav) (*.wav *.WAV);;整理券プラグイン(*.4SP) (*.4SP *.4sp)"));
    }
};

QTEST_MAIN(TstDesktop)
#include "tst_desktop.moc"
