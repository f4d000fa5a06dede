#include "platform/loadpicture.h"

#include "core/apperror.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImageReader>

namespace carnea {

QImage LoadPicture(const QString &path)
{
    QFile file(path);
    if (path.isEmpty())
        throw AppError(ErrorNumber::BadFileNameOrNumber);
    if (!file.open(QIODevice::ReadOnly)) {
        const QFileInfo info(path);
        if (!info.absoluteDir().exists())
            throw AppError(ErrorNumber::PathNotFound);
        if (!info.exists())
            throw AppError(ErrorNumber::FileNotFound);
        throw AppError(ErrorNumber::PathFileAccess);
    }
    if (QFileInfo(file).isDir())
        throw AppError(ErrorNumber::PathFileAccess);

    // The format is found from the content, never from the name.
    QImageReader reader(&file);
    reader.setDecideFormatFromContent(true);
    QImage image = reader.read();
    if (image.isNull()) {
        if (reader.error() == QImageReader::DeviceError)
            throw AppError(ErrorNumber::DeviceIO);
        throw AppError(ErrorNumber::InvalidPicture);
    }
    return image;
}

} // namespace carnea
