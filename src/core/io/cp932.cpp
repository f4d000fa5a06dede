// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/cp932.h"

#include "core/io/cp932table.h"

#include <iconv.h>

#include <cerrno>
#include <mutex>

namespace carnea::cp932 {
namespace {

// Encoding goes through iconv; its descriptors are not reentrant, and one
// guarded by a mutex is enough for the few texts a second the program
// writes. Decoding, which every fare data file and settings file needs for
// each of its names, reads the table of cp932table.cpp.
class Converter
{
public:
    Converter(const char *to, const char *from)
        : m_cd(iconv_open(to, from))
    {
    }
    ~Converter()
    {
        if (m_cd != reinterpret_cast<iconv_t>(-1))
            iconv_close(m_cd);
    }
    Converter(const Converter &) = delete;
    Converter &operator=(const Converter &) = delete;

    bool valid() const { return m_cd != reinterpret_cast<iconv_t>(-1); }

    // Converts a whole buffer; false when any of it is invalid or incomplete
    // (out is then unusable).
    bool convertAll(const QByteArray &in, QByteArray &out)
    {
        out.resize(in.size() * 3 + 8);
        char *src = const_cast<char *>(in.constData());
        size_t inLeft = static_cast<size_t>(in.size());
        char *dst = out.data();
        size_t dstLeft = static_cast<size_t>(out.size());
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        const size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
        if (rc == static_cast<size_t>(-1) || inLeft != 0)
            return false;
        out.resize(out.size() - static_cast<qsizetype>(dstLeft));
        return true;
    }

    // Converts one unit (a whole character) of input. Returns false when the
    // input at in is invalid or incomplete.
    bool convert(const char *&in, size_t &inLeft, QByteArray &out)
    {
        char buffer[16];
        char *dst = buffer;
        size_t dstLeft = sizeof buffer;
        char *src = const_cast<char *>(in);
        iconv(m_cd, nullptr, nullptr, nullptr, nullptr);
        size_t rc = iconv(m_cd, &src, &inLeft, &dst, &dstLeft);
        out.append(buffer, static_cast<qsizetype>(dst - buffer));
        in = src;
        return rc != static_cast<size_t>(-1) || errno == E2BIG;
    }

    std::mutex mutex;

private:
    iconv_t m_cd;
};

Converter &encoder()
{
    static Converter c("CP932", "UTF-8");
    return c;
}

// Where each lead byte's row begins in the two-byte table, read as one
// array: 0x81 .. 0x9F are rows 0 .. 30, 0xE0 .. 0xFC rows 31 .. 59; -1 for
// a byte that leads no character.
struct LeadRows
{
    short at[256];
    constexpr LeadRows()
        : at{}
    {
        for (int b = 0; b < 256; ++b) {
            const int row = b >= 0x81 && b <= 0x9F ? b - 0x81 : b >= 0xE0 && b <= 0xFC ? b - 0xE0 + 31 : -1;
            at[b] = static_cast<short>(row < 0 ? -1 : row * kTrailBytes);
        }
    }
    static constexpr int kTrailBytes = 0xFC - 0x40 + 1;
};
constexpr LeadRows kLeadRows;
static_assert(sizeof table::kDouble[0] / sizeof table::kDouble[0][0] == LeadRows::kTrailBytes);

constexpr char16_t kNoCharacter = 0xFFFF;
constexpr char16_t kBadByte = 0x30FB; // "・"

// Decodes bytes into out, which has room for as many units as there are
// bytes (one character never needs more than one UTF-16 unit), and returns
// the units written.
qsizetype decodeUnits(QByteArrayView bytes, char16_t *out, bool &good)
{
    char16_t *const begin = out;
    const auto *p = reinterpret_cast<const unsigned char *>(bytes.data());
    const auto *const end = p + bytes.size();
    const char16_t *const pairs = &table::kDouble[0][0];
    while (p < end) {
        const unsigned char b = *p;
        if (b < 0x80) {
            // ASCII, which is itself in code page 932.
            *out++ = b;
            ++p;
            continue;
        }
        const int row = kLeadRows.at[b];
        if (row >= 0) {
            const unsigned trail = p + 1 < end ? unsigned(p[1]) - 0x40u : ~0u;
            const char16_t c = trail < unsigned(LeadRows::kTrailBytes) ? pairs[row + int(trail)] : 0;
            if (c != 0) {
                *out++ = c;
                p += 2;
                continue;
            }
            // A lead byte cut off at the end, or an unassigned code: the lead
            // byte is replaced and the next byte, which may begin a valid
            // character, is read again.
            *out++ = kBadByte;
            good = false;
            ++p;
            continue;
        }
        // The half-width katakana; any other byte is no character.
        const char16_t single = table::kSingle[b];
        if (single == kNoCharacter)
            good = false;
        *out++ = single == kNoCharacter ? kBadByte : single;
        ++p;
    }
    return out - begin;
}

} // namespace

QByteArray encode(const QString &text, bool *ok)
{
    QByteArray result;
    bool good = true;
    Converter &c = encoder();
    std::lock_guard lock(c.mutex);
    if (c.valid() && c.convertAll(text.toUtf8(), result)) {
        if (ok)
            *ok = true;
        return result;
    }
    result.clear();
    // Character by character, so that one unmappable character costs only
    // itself and we know exactly which one failed.
    for (qsizetype i = 0; i < text.size(); ++i) {
        qsizetype len = (text.at(i).isHighSurrogate() && i + 1 < text.size()) ? 2 : 1;
        const QByteArray utf8 = text.mid(i, len).toUtf8();
        i += len - 1;
        const char *in = utf8.constData();
        size_t inLeft = static_cast<size_t>(utf8.size());
        QByteArray piece;
        if (!c.valid() || !c.convert(in, inLeft, piece) || inLeft != 0) {
            result.append('?');
            good = false;
        } else {
            result.append(piece);
        }
    }
    if (ok)
        *ok = good;
    return result;
}

QString decode(QByteArrayView bytes, bool *ok)
{
    QString result;
    decodeInto(bytes, result, ok);
    return result;
}

void decodeInto(QByteArrayView bytes, QString &result, bool *ok)
{
    // Straight to UTF-16 from the table, into result's own room, cut to
    // what the bytes came to.
    bool good = true;
    result.resize(bytes.size());
    const qsizetype n = decodeUnits(bytes, reinterpret_cast<char16_t *>(result.data()), good);
    if (n != bytes.size())
        result.truncate(n);
    if (ok)
        *ok = good;
}

bool canEncode(const QString &text)
{
    bool ok = false;
    encode(text, &ok);
    return ok;
}

QString unencodableCharacters(const QString &text)
{
    QString found;
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length =
            text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate() ? 2 : 1;
        const QString character = text.mid(i, length);
        if (!canEncode(character) && !found.contains(character))
            found += character;
        i += length;
    }
    return found;
}

} // namespace carnea::cp932
