// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/viewsettings.h"

#include "core/io/regularfile.h"
#include "core/io/writefile.h"
#include "core/settings/viewfile.h"

#include <QDir>
#include <QFileInfo>
#include <QLockFile>

#include <cstdio>

namespace carnea {
namespace {

// Another program that holds the view file's lock is waited for this long
// at most: the user interface never stalls on it.
constexpr int kLockWaitMs = 100;

void warn(const QString &text) { std::fprintf(stderr, "carnea: %s\n", text.toLocal8Bit().constData()); }

// The view file's text; empty when there is none, with a word on standard
// error when it is there and cannot be read.
QByteArray readViewFile(const QString &path)
{
    const FileReadResult read = readRegularFile(path, viewfile::kMaxFileSize);
    if (read.error != FileReadError::None && read.error != FileReadError::NotFound)
        warn(QStringLiteral("%1: %2; not used")
                 .arg(QDir::toNativeSeparators(path), fileReadErrorText(read.error, read.sysErrno)));
    return read.ok() ? read.data : QByteArray();
}

} // namespace

std::optional<int> readViewNumber(const QString &path, QByteArrayView section, QByteArrayView key)
{
    return viewfile::number(readViewFile(path), section, key);
}

void writeViewNumber(const QString &path, QByteArrayView section, QByteArrayView key, int value, const QString &what)
{
    const QString shown = QDir::toNativeSeparators(path);
    const QString folder = QFileInfo(path).absolutePath();
    if (!QDir().mkpath(folder)) {
        warn(QStringLiteral("%1: the folder cannot be made; %2 holds for this run only").arg(shown, what));
        return;
    }
    // Another board may change the file at the same time: the lock keeps
    // its other lines, and is never waited for more than a moment.
    QLockFile lock(path + QStringLiteral(".lock"));
    if (!lock.tryLock(kLockWaitMs)) {
        warn(QStringLiteral("%1 is locked by another program; %2 holds for this run only").arg(shown, what));
        return;
    }
    const QByteArray text = viewfile::withNumber(readViewFile(path), section, key, value);
    if (const FileWriteResult written = writeFileSafely(path, text); !written.ok())
        warn(QStringLiteral("%1: %2; %3 holds for this run only").arg(shown, written.text(), what));
}

} // namespace carnea
