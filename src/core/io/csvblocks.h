// SPDX-License-Identifier: GPL-3.0-or-later
// The bytes of comma-separated text that matter to its records, found in
// blocks of 64: bit k of each mask stands for byte k of the block. The CSV
// reader finds a whole record's fields from them at once; both ways of
// finding them give the same masks.
#pragma once

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace carnea::csv {

struct BlockMasks
{
    quint64 quote = 0;
    quint64 comma = 0;
    quint64 lineBreak = 0; // CR or LF
};

// A byte at a time, on any processor.
inline BlockMasks blockMasksScalar(const char *block)
{
    BlockMasks m;
    for (int k = 0; k < 64; ++k) {
        const char c = block[k];
        const quint64 bit = quint64(1) << k;
        m.quote |= c == '"' ? bit : 0;
        m.comma |= c == ',' ? bit : 0;
        m.lineBreak |= c == '\r' || c == '\n' ? bit : 0;
    }
    return m;
}

// Sixteen bytes at a time where the processor can.
Q_ALWAYS_INLINE BlockMasks blockMasks(const char *block)
{
#if defined(__SSE2__)
    const __m128i quote = _mm_set1_epi8('"');
    const __m128i comma = _mm_set1_epi8(',');
    const __m128i cr = _mm_set1_epi8('\r');
    const __m128i lf = _mm_set1_epi8('\n');
    const auto chunk = [&](int k, BlockMasks &m) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i *>(block + 16 * k));
        const auto bits = [&](__m128i found) { return quint64(unsigned(_mm_movemask_epi8(found))) << (16 * k); };
        m.quote |= bits(_mm_cmpeq_epi8(x, quote));
        m.comma |= bits(_mm_cmpeq_epi8(x, comma));
        m.lineBreak |= bits(_mm_or_si128(_mm_cmpeq_epi8(x, cr), _mm_cmpeq_epi8(x, lf)));
    };
    BlockMasks m;
    chunk(0, m);
    chunk(1, m);
    chunk(2, m);
    chunk(3, m);
    return m;
#else
    return blockMasksScalar(block);
#endif
}

// Bit k set where an odd number of the bits 0 to k of x are: for the quotes
// of a block, the bytes that lie within quotes (an opening quote counts as
// within, its closing quote as without).
constexpr quint64 prefixXor(quint64 x)
{
    x ^= x << 1;
    x ^= x << 2;
    x ^= x << 4;
    x ^= x << 8;
    x ^= x << 16;
    x ^= x << 32;
    return x;
}

} // namespace carnea::csv
