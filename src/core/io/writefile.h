// SPDX-License-Identifier: GPL-3.0-or-later
// The one way the program and its tools write a file. The target is never
// replaced by something cut or empty, and never when it is not a regular file:
//   - a target that is a folder, a FIFO, a device or a socket is refused; a
//     symbolic link is followed only to a regular file (or to nothing yet),
//     and the file it names is the one replaced;
//   - the data goes to a new file beside the target, every write, the flush
//     to the disk and the close are checked, and only then is it renamed over
//     the target (which keeps its permissions);
//   - on any error the temporary file is removed, the old file stays whole,
//     and the error is returned, never success.
#pragma once

#include <QByteArrayView>
#include <QString>

#include <functional>
#include <utility>
#include <vector>

namespace carnea {

struct FileWriteResult
{
    enum class Error { None, NotRegular, Io };
    Error error = Error::None;
    int sysErrno = 0; // with Io: the errno of the step that failed

    bool ok() const { return error == Error::None; }
    // A short English text for tools: "exists and is not a regular file",
    // "No space left on device", ...
    QString text() const;
};

FileWriteResult writeFileSafely(const QString &path, QByteArrayView data);

// Several files that belong together (a route's fare data and announcement
// files): every one is written beside its target first, and only when all
// are complete are they renamed into place. On an error nothing is
// replaced, and failed (when given) receives the index of the file.
FileWriteResult writeFilesSafely(const std::vector<std::pair<QString, QByteArrayView>> &files, int *failed = nullptr);

// A file size limit (ulimit -f) makes a write fail with EFBIG instead of
// ending the process by SIGXFSZ. writeFileSafely sets this up itself; the
// program and the tools call it at start as well, for every other write.
void ignoreFileSizeSignal();

// Tests only: while set, every write of file data made by writeFileSafely
// calls fault with the bytes written so far; a non-zero return is taken as
// that errno (ENOSPC for a full disk, EFBIG for a size limit) for the write.
// An empty function ends it.
void setWriteFaultForTesting(std::function<int(qint64 written)> fault);

} // namespace carnea
