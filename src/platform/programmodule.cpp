// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/programmodule.h"

#include "core/base/installation.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QtGlobal>

#include <mutex>

namespace carnea {
namespace {

struct Loaded
{
    const void *api = nullptr;
    QString error;
};

} // namespace

QString ProgramModule::path(const QString &name)
{
    const QString folder = Installation::current().moduleFolder();
    if (folder.isEmpty())
        return QString();
    return QDir(folder).filePath(QStringLiteral("carnea_%1.so").arg(name));
}

bool ProgramModule::present(const QString &name)
{
    const QString file = path(name);
    return !file.isEmpty() && QFileInfo(file).isFile();
}

const void *ProgramModule::loadFile(const QString &name, const QString &file, QString *error)
{
    QString why;
    const void *api = nullptr;
    if (file.isEmpty() || !QFileInfo(file).isFile()) {
        why = QStringLiteral("the %1 module is not installed (%2)").arg(name, file);
    } else {
        // Kept loaded: what it made may live to the end of the process.
        QLibrary library(file);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        using EntryFunction = const ModuleEntry *(*)();
        const auto entry = reinterpret_cast<EntryFunction>(library.resolve("carnea_module_entry"));
        const ModuleEntry *module = entry ? entry() : nullptr;
        if (!entry)
            why = QStringLiteral("the %1 module does not load: %2").arg(name, library.errorString());
        else if (!module || module->interface != kModuleInterface || module->qtVersion != QT_VERSION || !module->api)
            why = QStringLiteral("the %1 module (%2) belongs to another build of the program").arg(name, file);
        else
            api = module->api;
    }
    if (!api && error)
        *error = why;
    return api;
}

const void *ProgramModule::loadApi(const QString &name, QString *error)
{
    // Each module is tried once; what it gave (or why not) is kept.
    static std::mutex mutex;
    static QHash<QString, Loaded> loaded;
    const std::lock_guard lock(mutex);
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        Loaded result;
        result.api = loadFile(name, path(name), &result.error);
        // Said once: the part stays off from now on.
        if (!result.api)
            qInfo("%s", qPrintable(result.error));
        it = loaded.insert(name, result);
    }
    if (!it->api && error)
        *error = it->error;
    return it->api;
}

} // namespace carnea
