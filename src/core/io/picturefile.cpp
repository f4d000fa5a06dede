// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/picturefile.h"

#include <QtEndian>

#include <cstdlib>

namespace carnea::picturefile {
namespace {

// Bounds-checked little and big endian reads; out of range reads as absent.
class Bytes
{
public:
    explicit Bytes(const QByteArray &data)
        : m_p(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(data.size())
    {
    }
    qint64 size() const { return m_size; }
    bool has(qint64 at, qint64 n) const { return at >= 0 && n >= 0 && at <= m_size && n <= m_size - at; }
    uchar u8(qint64 at) const { return m_p[at]; }
    quint16 le16(qint64 at) const { return qFromLittleEndian<quint16>(m_p + at); }
    quint32 le32(qint64 at) const { return qFromLittleEndian<quint32>(m_p + at); }
    quint16 be16(qint64 at) const { return qFromBigEndian<quint16>(m_p + at); }
    quint32 be32(qint64 at) const { return qFromBigEndian<quint32>(m_p + at); }

private:
    const uchar *m_p;
    qint64 m_size;
};

bool bmpComplete(const Bytes &b)
{
    // File header (14 bytes), then the info header whose size comes first.
    if (!b.has(0, 18))
        return false;
    const qint64 offBits = b.le32(10);
    const qint64 infoSize = b.le32(14);
    if (infoSize < 12 || !b.has(14, infoSize) || offBits < 14 + infoSize || !b.has(0, offBits))
        return false;
    qint64 width, height, bitCount, compression = 0, sizeImage = 0;
    if (infoSize == 12) { // the old OS/2 header: 16-bit sizes
        width = b.le16(18);
        height = b.le16(20);
        bitCount = b.le16(24);
    } else {
        if (infoSize < 16)
            return false;
        width = static_cast<qint32>(b.le32(18));
        height = static_cast<qint32>(b.le32(22));
        bitCount = b.le16(28);
        if (infoSize >= 24) {
            compression = b.le32(30);
            sizeImage = b.le32(34);
        }
    }
    if (width <= 0 || height == 0)
        return false;
    height = std::llabs(height);
    switch (compression) {
    case 0: // uncompressed rows
    case 3: // uncompressed rows with bit masks
    case 6: {
        if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
            return false;
        const qint64 stride = (width * bitCount + 31) / 32 * 4;
        if (height > b.size() / stride)
            return false;
        return b.has(offBits, stride * height);
    }
    case 1: // run-length coded: the declared size must be there and end the
    case 2: // last line with the end-of-bitmap code
        if (sizeImage < 2 || !b.has(offBits, sizeImage))
            return false;
        return b.u8(offBits + sizeImage - 2) == 0 && b.u8(offBits + sizeImage - 1) == 1;
    default: // a JPEG or PNG inside a BMP: the declared size must be there
        return sizeImage > 0 && b.has(offBits, sizeImage);
    }
}

// Skips GIF data sub-blocks (a size byte, that many bytes, until size 0);
// returns the position after the terminator, or -1 when they run past data.
qint64 skipSubBlocks(const Bytes &b, qint64 at)
{
    for (;;) {
        if (!b.has(at, 1))
            return -1;
        const qint64 n = b.u8(at);
        ++at;
        if (n == 0)
            return at;
        if (!b.has(at, n))
            return -1;
        at += n;
    }
}

bool gifComplete(const Bytes &b)
{
    if (!b.has(0, 13))
        return false;
    qint64 at = 13;
    const uchar screenFlags = b.u8(10);
    if (screenFlags & 0x80)
        at += 3 * (qint64(2) << (screenFlags & 7));
    bool image = false;
    for (;;) {
        // Some writers leave out the trailer; the data that came is whole.
        if (!b.has(at, 1))
            return image && at == b.size();
        const uchar kind = b.u8(at);
        if (kind == 0x3B) // trailer
            return image;
        if (kind == 0x21) { // extension: label, then sub-blocks
            if (!b.has(at, 2))
                return false;
            at = skipSubBlocks(b, at + 2);
        } else if (kind == 0x2C) { // image: descriptor, colour table, code size, data
            if (!b.has(at, 10))
                return false;
            const uchar flags = b.u8(at + 9);
            at += 10;
            if (flags & 0x80)
                at += 3 * (qint64(2) << (flags & 7));
            if (!b.has(at, 1))
                return false;
            at = skipSubBlocks(b, at + 1);
            image = at >= 0;
        } else {
            return false;
        }
        if (at < 0)
            return false;
    }
}

bool jpegComplete(const Bytes &b)
{
    if (!b.has(0, 3) || b.u8(0) != 0xFF || b.u8(1) != 0xD8)
        return false;
    qint64 at = 2;
    bool frame = false;
    for (;;) {
        // Markers may be padded with extra 0xFF bytes.
        if (!b.has(at, 2) || b.u8(at) != 0xFF)
            return false;
        while (b.has(at + 1, 1) && b.u8(at + 1) == 0xFF)
            ++at;
        if (!b.has(at, 2))
            return false;
        const uchar marker = b.u8(at + 1);
        at += 2;
        if (marker == 0xD9) // end of image
            return frame;
        if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7))
            continue; // markers without a length
        if (!b.has(at, 2))
            return false;
        const qint64 length = b.be16(at);
        if (length < 2 || !b.has(at, length))
            return false;
        if ((marker >= 0xC0 && marker <= 0xCF) && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            frame = true;
        at += length;
        if (marker != 0xDA)
            continue;
        // A scan: entropy-coded bytes up to the next marker that is neither
        // a stuffed 0xFF 0x00 nor a restart marker.
        if (!frame)
            return false;
        for (;;) {
            if (!b.has(at, 2))
                return false;
            if (b.u8(at) == 0xFF) {
                const uchar next = b.u8(at + 1);
                if (next != 0x00 && next != 0xFF && !(next >= 0xD0 && next <= 0xD7))
                    break;
                if (next == 0xFF) {
                    ++at;
                    continue;
                }
            }
            ++at;
        }
    }
}

bool pngComplete(const Bytes &b)
{
    qint64 at = 8;
    bool header = false, data = false;
    for (;;) {
        if (!b.has(at, 12))
            return false;
        const qint64 length = b.be32(at);
        const quint32 type = b.be32(at + 4);
        if (length > 0x7FFFFFFF || !b.has(at + 8, length + 4))
            return false;
        at += 12 + length;
        if (type == 0x49484452) // IHDR
            header = true;
        else if (type == 0x49444154) // IDAT
            data = true;
        else if (type == 0x49454E44) // IEND
            return header && data;
    }
}

} // namespace

Format formatOf(const QByteArray &data)
{
    if (data.startsWith("BM"))
        return Format::Bmp;
    if (data.startsWith("GIF87a") || data.startsWith("GIF89a"))
        return Format::Gif;
    if (data.startsWith("\xFF\xD8\xFF"))
        return Format::Jpeg;
    if (data.startsWith("\x89PNG\r\n\x1A\n"))
        return Format::Png;
    return Format::None;
}

bool isComplete(const QByteArray &data, Format format)
{
    const Bytes b(data);
    switch (format) {
    case Format::Bmp:
        return bmpComplete(b);
    case Format::Gif:
        return gifComplete(b);
    case Format::Jpeg:
        return jpegComplete(b);
    case Format::Png:
        return pngComplete(b);
    case Format::None:
        break;
    }
    return false;
}

const char *readerFormat(Format format)
{
    switch (format) {
    case Format::Bmp:
        return "bmp";
    case Format::Gif:
        return "gif";
    case Format::Jpeg:
        return "jpeg";
    case Format::Png:
        return "png";
    case Format::None:
        break;
    }
    return "";
}

} // namespace carnea::picturefile
