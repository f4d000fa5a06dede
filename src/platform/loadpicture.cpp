// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/loadpicture.h"

#include "core/base/apperror.h"
#include "core/io/picturefile.h"
#include "core/io/regularfile.h"

#include <QBuffer>
#include <QImageReader>

#include <csetjmp>
#include <cstdio>

#include <jerror.h>
#include <jpeglib.h>

namespace carnea {
namespace {

// libjpeg's error manager that never prints and never ends the process: an
// error jumps back, and a warning that the entropy-coded data ran out (or
// went wrong) marks the file as damaged.
struct JpegErrors
{
    jpeg_error_mgr manager{};
    std::jmp_buf back{};
    bool damaged = false;
};

void jpegErrorExit(j_common_ptr info) { std::longjmp(reinterpret_cast<JpegErrors *>(info->err)->back, 1); }

void jpegEmitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return; // trace messages
    auto *errors = reinterpret_cast<JpegErrors *>(info->err);
    switch (info->err->msg_code) {
    case JWRN_HIT_MARKER: // a marker stands where scan data should
    case JWRN_JPEG_EOF:   // the file ends inside a scan
    case JWRN_HUFF_BAD_CODE:
    case JWRN_MUST_RESYNC:
        errors->damaged = true;
        break;
    default:
        break; // extraneous bytes before a marker and the like: drawn whole
    }
}

void jpegOutputMessage(j_common_ptr) { }

// Reads every scan of a JPEG up to its coefficients (no colour work) and
// says whether each block was there.
bool jpegScansWhole(const QByteArray &data)
{
    jpeg_decompress_struct info{};
    JpegErrors errors;
    info.err = jpeg_std_error(&errors.manager);
    errors.manager.error_exit = jpegErrorExit;
    errors.manager.emit_message = jpegEmitMessage;
    errors.manager.output_message = jpegOutputMessage;
    // Nothing with a destructor lives between setjmp and longjmp.
    if (setjmp(errors.back)) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_create_decompress(&info);
    jpeg_mem_src(&info, reinterpret_cast<const unsigned char *>(data.constData()),
                 static_cast<unsigned long>(data.size()));
    if (jpeg_read_header(&info, TRUE) != JPEG_HEADER_OK) {
        jpeg_destroy_decompress(&info);
        return false;
    }
    jpeg_read_coefficients(&info);
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    return !errors.damaged;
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
