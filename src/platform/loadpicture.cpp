#include "platform/loadpicture.h"

#include "core/apperror.h"
#include "core/picturefile.h"
#include "core/regularfile.h"

#include <QBuffer>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>

#include <cerrno>

namespace carnea {
namespace {

ErrorNumber openError(const FileReadResult &r, const QString &path)
{
    switch (r.error) {
    case FileReadError::NotFound:
        return r.sysErrno == ENOTDIR || !QFileInfo(path).absoluteDir().exists() ? ErrorNumber::PathNotFound
                                                                                : ErrorNumber::FileNotFound;
    case FileReadError::PermissionDenied:
        return ErrorNumber::PermissionDenied;
    case FileReadError::TooLarge:
        return ErrorNumber::OutOfMemory;
    case FileReadError::ReadFailed:
        return r.sysErrno == EIO ? ErrorNumber::DeviceIO : ErrorNumber::PathFileAccess;
    case FileReadError::NotRegular: // a folder, FIFO or device: cannot be opened as a picture
    case FileReadError::None:
        break;
    }
    return ErrorNumber::PathFileAccess;
}

} // namespace

QImage LoadPicture(const QString &path)
{
    if (path.isEmpty())
        throw AppError(ErrorNumber::BadFileNameOrNumber);
    const FileReadResult file = readRegularFile(path, kMaxPictureFileBytes);
    if (!file.ok())
        throw AppError(openError(file, path));

    // The format is found from the content, never from the name, and the
    // file must be whole: the image library would draw a cut one in part.
    const picturefile::Format format = picturefile::formatOf(file.data);
    if (format == picturefile::Format::None || !picturefile::isComplete(file.data, format))
        throw AppError(ErrorNumber::InvalidPicture);

    QBuffer buffer;
    buffer.setData(file.data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picturefile::readerFormat(format));
    reader.setDecideFormatFromContent(false);
    QImage image = reader.read();
    if (image.isNull() || reader.error() != QImageReader::UnknownError)
        throw AppError(ErrorNumber::InvalidPicture);
    return image;
}

} // namespace carnea
