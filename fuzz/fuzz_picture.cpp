// SPDX-License-Identifier: GPL-3.0-or-later
// The picture file checks on arbitrary bytes: they must never read outside
// the data; the first six bytes are never a whole picture; and a file they
// call whole stays whole with bytes added after it, since each check stops
// at its format's end marker (a GIF without its trailer excepted).
//
// fuzz-libs: carnea_core
// fuzz-corpus: picture
// fuzz-max-len: 4096
#include "core/io/picturefile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    using namespace carnea::picturefile;
    const QByteArray bytes =
        QByteArray::fromRawData(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
    for (Format f : {Format::Bmp, Format::Gif, Format::Jpeg, Format::Png}) {
        if (isComplete(bytes.left(6), f))
            std::abort();
        (void)isComplete(bytes, f);
    }
    const Format format = formatOf(bytes);
    if (format != Format::None && isComplete(bytes, format)) {
        const bool mayEndWithoutTrailer = format == Format::Gif && bytes.endsWith('\0');
        if (!mayEndWithoutTrailer && !isComplete(bytes + QByteArray("\x01\x02\x03", 3), format))
            std::abort();
    }
    return 0;
}
