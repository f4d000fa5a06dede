// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/savepicture.h"

#include <QBuffer>
#include <QImage>

#include <cerrno>

namespace carnea {

// Encodes the whole picture before path is touched, so a failed encoding leaves a file already
// there as it was.
FileWriteResult savePng(const QImage &image, const QString &path)
{
    QByteArray png;
    QBuffer buffer(&png);
    if (!buffer.open(QIODevice::WriteOnly) || !image.save(&buffer, "PNG")) {
        FileWriteResult failed;
        failed.error = FileWriteResult::Error::Io;
        // QImage::save tells only success or failure, so the errno is set here.
        failed.sysErrno = EINVAL;
        return failed;
    }
    buffer.close();
    return writeFileSafely(path, png);
}

} // namespace carnea
