// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/io/utf8.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace carnea {
namespace {

// withNul: a NUL counts as a wrong byte too.
template<bool withNul> qsizetype firstWrongByte(QByteArrayView data)
{
    const auto *p = reinterpret_cast<const unsigned char *>(data.constData());
    const qsizetype n = data.size();
    const auto continuation = [p](qsizetype at) { return (p[at] & 0xC0) == 0x80; };
    qsizetype i = 0;
    while (i < n) {
        const unsigned char c = p[i];
        if (c < 0x80) {
            if (withNul && c == 0)
                return i;
            // A run of ASCII sixteen bytes at a time, up to the first byte
            // that is not ASCII (or is a NUL).
            ++i;
#if defined(__SSE2__)
            while (i + 16 <= n) {
                __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p + i));
                if constexpr (withNul)
                    x = _mm_or_si128(x, _mm_cmpeq_epi8(x, _mm_setzero_si128()));
                const int high = _mm_movemask_epi8(x);
                if (high != 0) {
                    i += __builtin_ctz(unsigned(high));
                    break;
                }
                i += 16;
            }
#else
            while (i + 16 <= n) {
                quint64 words[2];
                std::memcpy(words, p + i, sizeof words);
                // A zero byte of a word: its high bit set by the borrow.
                const auto zero = [](quint64 w) { return (w - 0x0101010101010101ULL) & ~w & 0x8080808080808080ULL; };
                if ((words[0] | words[1]) & 0x8080808080808080ULL || (withNul && (zero(words[0]) | zero(words[1]))))
                    break;
                i += 16;
            }
#endif
            continue;
        }
        // The second byte's range rules out overlong forms (E0, F0),
        // surrogates (ED) and values past U+10FFFF (F4).
        if (c >= 0xC2 && c <= 0xDF) {
            if (i + 1 >= n || !continuation(i + 1))
                return i;
            i += 2;
        } else if (c >= 0xE0 && c <= 0xEF) {
            if (i + 2 >= n || !continuation(i + 1) || !continuation(i + 2))
                return i;
            if ((c == 0xE0 && p[i + 1] < 0xA0) || (c == 0xED && p[i + 1] >= 0xA0))
                return i;
            i += 3;
        } else if (c >= 0xF0 && c <= 0xF4) {
            if (i + 3 >= n || !continuation(i + 1) || !continuation(i + 2) || !continuation(i + 3))
                return i;
            if ((c == 0xF0 && p[i + 1] < 0x90) || (c == 0xF4 && p[i + 1] >= 0x90))
                return i;
            i += 4;
        } else {
            return i;
        }
    }
    return -1;
}

} // namespace

qsizetype firstInvalidUtf8(QByteArrayView data)
{
    return firstWrongByte<false>(data);
}

qsizetype firstInvalidUtf8OrNul(QByteArrayView data)
{
    return firstWrongByte<true>(data);
}

} // namespace carnea
