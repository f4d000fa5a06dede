// SPDX-License-Identifier: GPL-3.0-or-later
// Loading a picture file: BMP, GIF, JPEG or PNG, told by the file's content.
// Only a whole regular file of at most kMaxPictureFileBytes is a picture.
// Failures come back as the error numbers the operators know: 53 file not
// found, 76 path not found, 75 path or file access error (also a folder, FIFO
// or device), 70 permission denied, 57 device input/output error, 7 out of
// memory (a file over the cap), 481 a file whose content is not a whole
// picture of those formats (text formats such as PBM or XPM included).
//
// The panel pictures and the pictures of ticket plug-ins go through the same
// check, decodeWholePicture.
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>

namespace carnea {

constexpr qint64 kMaxPictureFileBytes = qint64(32) << 20;

// The picture in path; throws AppError on failure.
QImage LoadPicture(const QString &path);

enum class PictureVerdict {
    Picture,     // decoded whole
    NotAPicture, // no BMP, GIF, JPEG or PNG signature
    Damaged,     // cut short, or its data ends before its last pixel
    TooLarge,    // wider or higher than the caller's limit
};

// Decodes data when it is one whole BMP, GIF, JPEG or PNG file: the file's
// structure runs to its end marker, and a JPEG's scans hold every block (a
// JPEG cut inside a scan with an end marker put after it is damaged too).
// maxSide, when above 0, limits the width and the height; it is checked
// before anything is decoded.
PictureVerdict decodeWholePicture(const QByteArray &data, QImage &out, int maxSide = 0);

// What the JPEG module (carnea_jpeg.so, platform/jpeg/) hands over.
struct JpegModuleApi
{
    // Whether every scan of the JPEG in data holds all its blocks.
    bool (*scansWhole)(const QByteArray &data);
};

} // namespace carnea
