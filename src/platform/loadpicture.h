// Loading a picture file (BMP, GIF, JPEG and whatever else the image library
// reads from the file's content). Failures come back as the error numbers the
// operators know: 53 file not found, 76 path not found, 75 path or file access
// error, 57 device input/output error, 481 a file whose content is not a
// valid picture.
#pragma once

#include <QImage>
#include <QString>

namespace carnea {

// The picture in path; throws AppError on failure.
QImage LoadPicture(const QString &path);

} // namespace carnea
