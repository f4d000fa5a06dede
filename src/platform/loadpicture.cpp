#include "platform/loadpicture.h"

#include "core/base/apperror.h"
#include "core/io/picturefile.h"
#include "core/io/regularfile.h"

#include <QBuffer>
#include <QImageReader>

namespace carnea {

QImage LoadPicture(const QString &path)
{
    if (path.isEmpty())
        throw AppError(ErrorNumber::BadFileNameOrNumber);
    const FileReadResult file = readRegularFile(path, kMaxPictureFileBytes);
    if (!file.ok())
        throw AppError(AppError::fileErrorNumber(file.error, file.sysErrno, path));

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
