// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running program stands: settings beside it only in its build tree
// or a portable copy; the installed samples as a new user's data folders; the
// modules from lib/carnea of the build tree, inside a portable copy's folder
// (never the folder above it) or beside the installed bin folder.
#include "core/base/installation.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace carnea;

class TestInstallation : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void whereTheProgramStands_data()
    {
        QTest::addColumn<QStringList>("files"); // made under the temporary root
        QTest::addColumn<bool>("beside");
        QTest::addColumn<bool>("samples");
        QTest::addColumn<QString>("modules"); // under the temporary root
        const QString installed = QStringLiteral(CARNEA_MODULES_FROM_BIN_IN_TEST);
        QTest::newRow("build tree") << QStringList{QStringLiteral("CMakeCache.txt")} << true << false
                                    << QStringLiteral("lib/carnea");
        QTest::newRow("portable copy") << QStringList{QStringLiteral("bin/carnea.portable")} << true << false
                                       << QStringLiteral("bin/lib/carnea");
        QTest::newRow("marker of another name")
            << QStringList{QStringLiteral("bin/other.portable")} << false << false << installed;
        QTest::newRow("installed with its samples")
            << QStringList{QStringLiteral("share/carnea/samples/12.hy3")} << false << true << installed;
        QTest::newRow("installed without samples") << QStringList{} << false << false << installed;
        QTest::newRow("portable copy beside samples")
            << QStringList{QStringLiteral("bin/carnea.portable"), QStringLiteral("share/carnea/samples/12.hy3")} << true
            << false << QStringLiteral("bin/lib/carnea");
    }
    void whereTheProgramStands()
    {
        QFETCH(QStringList, files);
        QFETCH(bool, beside);
        QFETCH(bool, samples);
        QFETCH(QString, modules);
        QTemporaryDir root;
        QVERIFY(QDir(root.path()).mkpath(QStringLiteral("bin")));
        for (const QString &f : files) {
            const QString path = root.filePath(f);
            QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const Installation program(root.filePath(QStringLiteral("bin")), QStringLiteral("carnea"));
        QCOMPARE(program.keepsSettingsBesideProgram(), beside);
        QCOMPARE(program.samplesFolder(),
                 samples ? QDir::cleanPath(root.filePath(QStringLiteral("share/carnea/samples"))) + u'/' : QString());
        QCOMPARE(program.moduleFolder(), QDir::cleanPath(root.filePath(modules)));
    }
};

QTEST_APPLESS_MAIN(TestInstallation)
#include "tst_installation.moc"
