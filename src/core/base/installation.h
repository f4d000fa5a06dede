// SPDX-License-Identifier: GPL-3.0-or-later
// Where the running program stands, for the two things that depend on it:
//   - whether its settings file lies beside it: only for a program run from
//     its build tree (a CMakeCache.txt in the folder above the program's) or
//     from a portable copy (a marker file "<base>.portable" beside it);
//     everywhere else the settings file lives in the user's configuration
//     folder, never beside a program installed for every user;
//   - the data folders a new user starts with: the samples installed with
//     the program (share/carnea/samples beside the bin folder), when there;
//   - the folder of the program's modules (the parts loaded at their first
//     use): lib/carnea of the build tree, lib/carnea inside a portable copy's
//     folder, or the installed lib/carnea beside the bin folder. Only these:
//     nothing from the environment or the settings names another.
#pragma once

#include <QString>

namespace carnea {

class Installation
{
public:
    // programDir: the folder of the executable; baseName: its base name.
    Installation(QString programDir, QString baseName);
    // The running program (QCoreApplication::applicationDirPath()).
    static Installation current();

    [[nodiscard]] const QString &programDir() const { return m_programDir; }
    [[nodiscard]] const QString &baseName() const { return m_baseName; }
    // "<base>.portable" beside the program.
    [[nodiscard]] QString portableMarker() const;
    // True for the build tree and for a portable copy.
    [[nodiscard]] bool keepsSettingsBesideProgram() const;
    // The installed samples folder (with a trailing separator), or empty when
    // the program was not installed with its samples.
    [[nodiscard]] QString samplesFolder() const;
    // The folder the program's modules are loaded from (whether or not it
    // exists); empty when the program's folder is not known.
    [[nodiscard]] QString moduleFolder() const;

private:
    // A CMakeCache.txt in the folder above the program's.
    [[nodiscard]] bool inBuildTree() const;

    QString m_programDir;
    QString m_baseName;
};

} // namespace carnea
