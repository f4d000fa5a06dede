// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/base/installation.h"

#include "core/base/executablename.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#ifndef CARNEA_MODULES_FROM_BIN
// Derives the program's folders from two values fixed at construction, the executable's folder and
// its base name, and looks at the disk again on each query. A CMakeCache.txt one level up marks a
// build tree, the marker file a portable copy, and what is left counts as installed. The relative
// paths defined here serve that installed case and start from the executable's folder.
#define CARNEA_MODULES_FROM_BIN "../lib/carnea"
#endif
#ifndef CARNEA_SAMPLES_FROM_BIN
#define CARNEA_SAMPLES_FROM_BIN "../share/carnea/samples"
#endif

namespace carnea {

Installation::Installation(QString programDir, QString baseName)
    : m_programDir(std::move(programDir))
    , m_baseName(std::move(baseName))
{
}

Installation Installation::current()
{
    QString base = executableBaseName();
    // An empty base would reduce the marker's name to ".portable".
    if (base.isEmpty())
        base = QStringLiteral("carnea");
    return Installation(QCoreApplication::applicationDirPath(), base);
}

QString Installation::portableMarker() const
{
    return QDir(m_programDir).filePath(m_baseName + QStringLiteral(".portable"));
}

bool Installation::keepsSettingsBesideProgram() const
{
    // The empty check has to come first: QDir takes an empty path as the current directory, so the
    // disk tests would judge whichever folder the process was started in.
    return !m_programDir.isEmpty() && (inBuildTree() || QFileInfo(portableMarker()).isFile());
}

bool Installation::inBuildTree() const
{
    return QFileInfo(QDir(m_programDir).filePath(QStringLiteral("../CMakeCache.txt"))).isFile();
}

QString Installation::moduleFolder() const
{
    if (m_programDir.isEmpty())
        return QString();
    const QDir dir(m_programDir);
    // A portable copy's folder may lie anywhere (in /tmp too), so its modules
    // lie inside it, never in the folder above, which others may write.
    if (inBuildTree())
        return QDir::cleanPath(dir.filePath(QStringLiteral("../lib/carnea")));
    if (QFileInfo(portableMarker()).isFile())
        return QDir::cleanPath(dir.filePath(QStringLiteral("lib/carnea")));
    return QDir::cleanPath(dir.filePath(QStringLiteral(CARNEA_MODULES_FROM_BIN)));
}

QString Installation::samplesFolder() const
{
    if (m_programDir.isEmpty() || keepsSettingsBesideProgram())
        return QString();
    const QString folder = QDir::cleanPath(QDir(m_programDir).filePath(QStringLiteral(CARNEA_SAMPLES_FROM_BIN)));
    if (!QFileInfo(folder).isDir())
        return QString();
    // cleanPath() leaves no separator at the end, so exactly one is added.
    return folder + QLatin1Char('/');
}

} // namespace carnea
