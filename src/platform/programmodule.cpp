// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/programmodule.h"

#include "core/base/installation.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLibrary>
#include <QtGlobal>

#include <memory>
#include <mutex>

namespace carnea {
namespace {

struct Loaded
{
    const void *api = nullptr;
    QString error;
    std::shared_ptr<QLibrary> library; // what unload() lets go
};

// What load() gave for each module name (or why not).
std::mutex &loadedMutex()
{
    static std::mutex mutex;
    return mutex;
}

QHash<QString, Loaded> &loadedModules()
{
    static QHash<QString, Loaded> loaded;
    return loaded;
}

// The interface of the module in file: nothing and why not otherwise.
const void *entryOf(QLibrary &library, const QString &name, const QString &file, QString *why)
{
    using EntryFunction = const ModuleEntry *(*)();
    const auto entry = reinterpret_cast<EntryFunction>(library.resolve("carnea_module_entry"));
    const ModuleEntry *module = entry ? entry() : nullptr;
    if (!entry)
        *why = QStringLiteral("the %1 module does not load: %2").arg(name, library.errorString());
    else if (!module || module->interface != kModuleInterface || module->qtVersion != QT_VERSION || !module->api)
        *why = QStringLiteral("the %1 module (%2) belongs to another build of the program").arg(name, file);
    else
        return module->api;
    return nullptr;
}

bool isModuleFile(const QString &name, const QString &file, QString *why)
{
    if (!file.isEmpty() && QFileInfo(file).isFile())
        return true;
    *why = QStringLiteral("the %1 module is not installed (%2)").arg(name, file);
    return false;
}

} // namespace

QString ProgramModule::path(const QString &name) { return path(Installation::current(), name); }

QString ProgramModule::path(const Installation &program, const QString &name)
{
    const QString folder = program.moduleFolder();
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
    if (isModuleFile(name, file, &why)) {
        // Kept loaded: what it made may live to the end of the process.
        QLibrary library(file);
        library.setLoadHints(QLibrary::PreventUnloadHint);
        api = entryOf(library, name, file, &why);
    }
    if (!api && error)
        *error = why;
    return api;
}

const void *ProgramModule::loadApi(const QString &name, QString *error)
{
    // Each module is tried once; what it gave (or why not) is kept.
    const std::lock_guard lock(loadedMutex());
    QHash<QString, Loaded> &loaded = loadedModules();
    auto it = loaded.find(name);
    if (it == loaded.end()) {
        Loaded result;
        const QString file = path(name);
        if (isModuleFile(name, file, &result.error)) {
            // Loaded until unload(), if ever: a QLibrary that goes leaves
            // its library loaded.
            result.library = std::make_shared<QLibrary>(file);
            result.api = entryOf(*result.library, name, file, &result.error);
            if (!result.api)
                result.library.reset();
        }
        // Said once: the part stays off from now on.
        if (!result.api)
            qInfo("%s", qPrintable(result.error));
        it = loaded.insert(name, result);
    }
    if (!it->api && error)
        *error = it->error;
    return it->api;
}

void ProgramModule::unload(const QString &name)
{
    const std::lock_guard lock(loadedMutex());
    QHash<QString, Loaded> &loaded = loadedModules();
    const auto it = loaded.constFind(name);
    if (it == loaded.constEnd() || !it->library)
        return;
    const std::shared_ptr<QLibrary> library = it->library;
    loaded.erase(it);
    library->unload();
}

} // namespace carnea
