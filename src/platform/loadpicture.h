// Loading a picture file: BMP, GIF, JPEG or PNG, told by the file's content.
// Only a whole regular file of at most kMaxPictureFileBytes is a picture.
// Failures come back as the error numbers the operators know: 53 file not
// found, 76 path not found, 75 path or file access error (also a folder, FIFO
// or device), 70 permission denied, 57 device input/output error, 7 out of
// memory (a file over the cap), 481 a file whose content is not a whole
// picture of those formats (text formats such as PBM or XPM included).
#pragma once

#include <QImage>
#include <QString>

namespace carnea {

constexpr qint64 kMaxPictureFileBytes = qint64(32) << 20;

// The picture in path; throws AppError on failure.
QImage LoadPicture(const QString &path);

} // namespace carnea
