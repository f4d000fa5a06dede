// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/loadpicture.h"

#include "core/base/apperror.h"
#include "core/io/picturefile.h"
#include "core/io/regularfile.h"
#include "platform/programmodule.h"

#include <QBuffer>
#include <QImageReader>

namespace carnea {
namespace {

// libjpeg comes with the JPEG module (jpeg/), loaded at the first JPEG;
// without it a JPEG counts as whole when Qt decodes it.
bool jpegScansWhole(const QByteArray &data)
{
    static const JpegModuleApi *const module = ProgramModule::load<JpegModuleApi>(QStringLiteral("jpeg"));
    return !module || module->scansWhole(data);
}

} // namespace

PictureVerdict decodeWholePicture(const QByteArray &data, QImage &out, int maxSide)
{
    // The format is found from the content, never from the name, and the
    // file must be whole: the image library would draw a cut one in part.
    const picturefile::Format format = picturefile::formatOf(data);
    if (format == picturefile::Format::None)
        return PictureVerdict::NotAPicture;
    if (!picturefile::isComplete(data, format))
        return PictureVerdict::Damaged;

    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    QImageReader reader(&buffer, picturefile::readerFormat(format));
    reader.setDecideFormatFromContent(false);
    if (maxSide > 0) {
        const QSize size = reader.size();
        if (!size.isValid())
            return PictureVerdict::Damaged;
        if (size.width() > maxSide || size.height() > maxSide)
            return PictureVerdict::TooLarge;
    }
    QImage image = reader.read();
    if (image.isNull() || reader.error() != QImageReader::UnknownError)
        return PictureVerdict::Damaged;
    // Checked after the image library accepted the file, so its size limit
    // has already kept the scans' memory in bounds.
    if (format == picturefile::Format::Jpeg && !jpegScansWhole(data))
        return PictureVerdict::Damaged;
    out = std::move(image);
    return PictureVerdict::Picture;
}

QImage LoadPicture(const QString &path)
{
    if (path.isEmpty())
        throw AppError(ErrorNumber::BadFileNameOrNumber);
    const FileReadResult file = readRegularFile(path, kMaxPictureFileBytes);
    if (!file.ok())
        throw AppError(AppError::fileErrorNumber(file.error, file.sysErrno, path));
    QImage image;
    if (decodeWholePicture(file.data, image) != PictureVerdict::Picture)
        throw AppError(ErrorNumber::InvalidPicture);
    return image;
}

} // namespace carnea
