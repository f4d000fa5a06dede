// SPDX-License-Identifier: GPL-3.0-or-later
// The start-up thread ends in every order main may take: without an
// application (a start that goes before the window system is reached), with
// one, told twice, waited for twice; and once it ends with an application,
// Qt's image plug-ins are loaded.
#include "app/startupthread.h"

#include <QDir>
#include <QLibraryInfo>
#include <QTest>

#include <link.h>

#include <cstring>

using namespace carnea;

namespace {

// How many of Qt's image format plug-ins the process has loaded.
int imagePluginsLoaded()
{
    int count = 0;
    dl_iterate_phdr(
        [](dl_phdr_info *info, size_t, void *data) {
            if (info->dlpi_name && std::strstr(info->dlpi_name, "/imageformats/"))
                ++*static_cast<int *>(data);
            return 0;
        },
        &count);
    return count;
}

} // namespace

class TestStartupThread : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shouldEndWithoutAnApplication()
    {
        // Waits for the thread in its destructor without hanging.
        { StartupThread ahead; }
        StartupThread ahead;
        ahead.wait();
        ahead.wait();
    }

    void shouldLoadTheImagePluginsBeforeItEnds()
    {
        const QDir plugins(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/imageformats"));
        if (plugins.entryList(QDir::Files).isEmpty())
            QSKIP("no image format plug-ins installed");
        QCOMPARE(imagePluginsLoaded(), 0);
        StartupThread ahead;
        ahead.applicationMade();
        ahead.applicationMade();
        ahead.wait();
        ahead.wait();
        QVERIFY(imagePluginsLoaded() > 0);
    }
};

QTEST_MAIN(TestStartupThread)
#include "tst_startupthread.moc"
