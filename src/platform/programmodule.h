// SPDX-License-Identifier: GPL-3.0-or-later
// The program's modules: the parts that bring large libraries of their own
// (the speech engine with MeCab and eSpeak NG, the MIDI synthesiser) are
// shared libraries carnea_<name>.so, loaded at their first use so that the
// board starts without them. They are looked for in one folder only, fixed
// by where the program stands (Installation::moduleFolder): a module named
// from outside would run foreign code in the program. A module stays loaded
// to the end of the process, unless its part found nothing to work with and
// let it go (unload(): the audio output with no audio device).
//
// A module exports one function, carnea_module_entry, that returns its
// ModuleEntry; the interface number and Qt's version must be the program's,
// or the module is refused (one of another build).
#pragma once

#include <QString>

namespace carnea {

class Installation;

// Raised whenever what a module hands over changes.
constexpr int kModuleInterface = 1;

struct ModuleEntry
{
    int interface = 0;
    int qtVersion = 0; // QT_VERSION it was built with
    const void *api = nullptr;
};

class ProgramModule
{
public:
    // The file of module name ("speech": carnea_speech.so) in the running
    // program's module folder.
    static QString path(const QString &name);
    // The same in the module folder of program (a tool beside the program
    // looks in the program's).
    static QString path(const Installation &program, const QString &name);
    // Whether that file is there (nothing is loaded).
    static bool present(const QString &name);
    // The module's interface, loaded at the first call; nothing (and error
    // set) when the module is missing, does not load or is of another build,
    // which the first call also says on the standard error.
    template<class Api> static const Api *load(const QString &name, QString *error = nullptr)
    {
        return static_cast<const Api *>(loadApi(name, error));
    }

    // Lets module name, given by load(), go with the libraries only it
    // brought, once nothing it made or handed over is in use (the caller's
    // promise); a later load() loads it again. Nothing when it is not loaded.
    static void unload(const QString &name);

    // The interface of the module file, loaded now and kept loaded (load()
    // keeps what it gave); nothing (and error set) as load().
    static const void *loadFile(const QString &name, const QString &file, QString *error = nullptr);

private:
    static const void *loadApi(const QString &name, QString *error);
};

} // namespace carnea

// What each module defines (with the entry's interface set to
// kModuleInterface and qtVersion to QT_VERSION).
#define CARNEA_MODULE_ENTRY \
    extern "C" __attribute__((visibility("default"))) const carnea::ModuleEntry *carnea_module_entry()
