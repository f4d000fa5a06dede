// SPDX-License-Identifier: GPL-3.0-or-later
// What a picture file holds, told from its bytes alone: which of the formats
// the board shows (BMP, GIF, JPEG, PNG) and whether the file is whole. The
// image library draws what it can of a cut file and calls it a picture; these
// checks walk each format's structure to its end marker, so a file cut short
// is told from a whole one before it is decoded.
#pragma once

#include <QByteArray>

namespace carnea::picturefile {

enum class Format { None, Bmp, Gif, Jpeg, Png };

// The format by the file's signature; None for anything else (text formats
// such as PBM or XPM included).
Format formatOf(const QByteArray &data);

// Whether data holds a whole file of its format: for BMP the headers and
// every byte of the pixel rows, for GIF every block up to the trailer, for
// JPEG every segment and scan up to the end-of-image marker, for PNG every
// chunk up to IEND. Never reads outside data.
bool isComplete(const QByteArray &data, Format format);

// The name the image library knows the format by ("bmp", "gif", ...).
const char *readerFormat(Format format);

} // namespace carnea::picturefile
