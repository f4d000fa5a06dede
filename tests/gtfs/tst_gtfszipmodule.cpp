// SPDX-License-Identifier: GPL-3.0-or-later
// carnea-gtfs reads zip files through its zip module, looked for where the
// program's modules lie: beside the installed bin folder, inside a portable
// copy's folder (never the folder above it). A folder feed needs no module;
// a zip file without a module that loads is refused with a message and
// status 1, never a crash.
#include "support_gtfs.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace gtfstest;

namespace {

// Both paths are fixed at build time. QStringLiteral needs the macros to expand to string
// literals, not to bare paths.
const QString kTool = QStringLiteral(CARNEA_GTFS_TOOL);
const QString kModule = QStringLiteral(CARNEA_ZIP_MODULE);

// Makes the target's folder first, since QFile::copy creates none. The copy fails if the target
// already exists, so each call needs a fresh place; permissions are copied too, which keeps a
// copied tool executable.
bool copyFile(const QString &from, const QString &to)
{
    return QDir().mkpath(QFileInfo(to).absolutePath()) && QFile::copy(from, to);
}

} // namespace

// Each row lays out its own small installation in a new temporary folder and runs the copied tool
// there as a separate process. Only the zip file is shared between rows: it is built once and then
// just read.
class TestGtfsZipModule : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QString m_zip;

private Q_SLOTS:
    // Packs the fixture's files under their bare names, so they lie at the top of the zip. The zip
    // rows and the folder row thus import the same feed and can be held to one expected result.
    void initTestCase()
    {
        QList<QPair<QString, QByteArray>> entries;
        const QDir fixture(kFixture + QStringLiteral("/feed"));
        for (const QString &name : fixture.entryList(QDir::Files))
            entries.append({name, test::readFile(fixture.filePath(name))});
        m_zip = m_dir.filePath(QStringLiteral("feed.zip"));
        QVERIFY(writeZip(m_zip, entries));
    }

    void whereTheModuleLies_data()
    {
        QTest::addColumn<QString>("tool");      // where the tool is copied to
        QTest::addColumn<QStringList>("files"); // and these: "marker", or a module's place
        QTest::addColumn<bool>("zipFeed");
        QTest::addColumn<QString>("error"); // the message after the feed's name; empty: the import is written
        // Relative to the root and not yet cleaned: if the macro were "../lib/carnea", this would
        // be "bin/../lib/carnea/carnea_zip.so", which cleanPath turns into
        // "lib/carnea/carnea_zip.so".
        const QString installed = QStringLiteral("bin/" CARNEA_MODULES_FROM_BIN "/carnea_zip.so");
        const QString portable = QStringLiteral("copy/carnea-gtfs");
        const QString marker = QStringLiteral("copy/" CARNEA_PROGRAM_NAME ".portable");
        QTest::newRow("installed") << QStringLiteral("bin/carnea-gtfs") << QStringList{installed} << true << QString();
        QTest::newRow("portable copy") << portable
                                       << QStringList{marker, QStringLiteral("copy/lib/carnea/carnea_zip.so")} << true
                                       << QString();
        // The root is not known while the rows are built, so "<root>" stays in the message until
        // the test has made its folder.
        QTest::newRow("installed without the module")
            << QStringLiteral("bin/carnea-gtfs") << QStringList{} << true
            << QStringLiteral("zip files cannot be read: the zip module is not installed (<root>/%1)")
                   .arg(QDir::cleanPath(installed));
        // The folder above a portable copy may be anyone's: never looked in.
        QTest::newRow("portable copy, a module above it")
            << portable << QStringList{marker, QStringLiteral("lib/carnea/carnea_zip.so")} << true
            << QStringLiteral(
                   "zip files cannot be read: the zip module is not installed (<root>/copy/lib/carnea/carnea_zip.so)");
        // A file does lie at the module's place here, so the message must differ from the one for
        // a missing module.
        QTest::newRow("not a module") << QStringLiteral("bin/carnea-gtfs")
                                      << QStringList{QStringLiteral("junk:") + installed} << true
                                      << QStringLiteral("zip files cannot be read: the zip module does not load");
        QTest::newRow("a folder, no module")
            << QStringLiteral("bin/carnea-gtfs") << QStringList{} << false << QString();
    }
    void whereTheModuleLies()
    {
        QFETCH(QString, tool);
        QFETCH(QStringList, files);
        QFETCH(bool, zipFeed);
        QFETCH(QString, error);
        // New for each row, so no module or output of an earlier row can be found; it is removed
        // on return, also when a check fails.
        QTemporaryDir root;
        const QDir at(root.path());
        QVERIFY(copyFile(kTool, at.filePath(tool)));
        // A copy, not a reference, because the "junk:" prefix is cut off below.
        for (QString file : files) {
            const bool junk = file.startsWith(QStringLiteral("junk:"));
            if (junk)
                file = file.mid(5);
            const QString path = QDir::cleanPath(at.filePath(file));
            if (file.endsWith(QStringLiteral(".portable")) || junk)
                QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()) && test::writeFile(path, "not a library"));
            else
                QVERIFY(copyFile(kModule, path));
        }
        const QString feed = zipFeed ? m_zip : kFixture + QStringLiteral("/feed");
        const QString out = at.filePath(QStringLiteral("out"));
        const test::ProgramRun run =
            test::runProgram(at.filePath(tool),
                             {QStringLiteral("import"), feed, QStringLiteral("--pattern"), QStringLiteral("3"),
                              QStringLiteral("--route-number"), QStringLiteral("7"), QStringLiteral("-o"), out});
        if (error.isEmpty()) {
            QCOMPARE(run.status, 0);
            MemorySource source = fixture();
            QCOMPARE(test::readFile(out + QStringLiteral("/7.hy3")),
                     importFrom(source, QStringLiteral("T201")).route.hy3);
            return;
        }
        QCOMPARE(run.status, 1);
        const QString said = QString::fromUtf8(run.err);
        // Both values go in with one arg call, so a "%1" or "%2" within the feed's path is not
        // replaced in turn.
        const QString expected =
            QStringLiteral("carnea-gtfs: %1: %2").arg(feed, error.replace(QStringLiteral("<root>"), root.path()));
        // Only the beginning is compared: further text may follow, such as a reason why the module
        // did not load.
        QVERIFY2(said.startsWith(expected), qPrintable(said + QStringLiteral("\nexpected: ") + expected));
        QVERIFY(!QFileInfo::exists(out));
    }
};

QTEST_GUILESS_MAIN(TestGtfsZipModule)
#include "tst_gtfszipmodule.moc"
