// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/cp932.h"

#include "core/io/cp932table.h"

#include <algorithm>

namespace carnea::cp932 {
namespace {

// The code of character c, or -1 when code page 932 does not hold it.
int codeOf(char16_t c)
{
    if (c < 0x80)
        return c; // ASCII, which is itself in code page 932
    const table::Encoding *const begin = table::kEncoding;
    const table::Encoding *const end = begin + table::kEncodingSize;
    const table::Encoding *const it =
        std::lower_bound(begin, end, c, [](const table::Encoding &e, char16_t v) { return e.character < v; });
    return it != end && it->character == c ? it->code : -1;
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
    result.reserve(text.size() * 2);
    bool good = true;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        // A high surrogate and the unit after it are one character, which
        // code page 932 does not hold (one beyond the Basic Multilingual
        // Plane, or a broken pair): one "?".
        int code = -1;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size())
            ++i;
        else
            code = codeOf(c);
        if (code < 0) {
            result.append('?');
            good = false;
        } else if (code > 0xFF) {
            result.append(char(code >> 8));
            result.append(char(code & 0xFF));
        } else {
            result.append(char(code));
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
