// SPDX-License-Identifier: GPL-3.0-or-later
#include "core/display/chimeilayout.h"

#include "core/io/cp932.h"

#include <array>

namespace carnea {
namespace {

// Cuts a name into display cells and looks up where they go. chimeiPieces() groups the CP932 bytes
// into pieces, one chimeiLayout() turns these back into a byte count, and the other uses half that
// count as the row of a start and step table, one table with the prefix and one without.
struct Placing
{
    qint32 start;
    qint32 step;
};

// By whole pieces h = 0 .. 7; 8 and more share the last row.
constexpr std::array<Placing, 9> kWithoutPrefix{{
    {0, 0},
    {188, 0},
    {81, 216},
    {54, 135},
    {27, 108},
    {27, 81},
    {0, 75},
    {0, 62},
    {0, 54},
}};
// The starts leave room for the two prefix cells, 2 x 54 = 108 pixels; from row 6 on the pieces
// follow them edge to edge.
constexpr std::array<Placing, 9> kWithPrefix{{
    {0, 0},
    {242, 0},
    {162, 162},
    {135, 108},
    {135, 71},
    {108, 67},
    {108, 54},
    {108, 54},
    {108, 54},
}};

} // namespace

ChimeiLayout chimeiLayout(qint32 byteCount, bool withPrefix)
{
    ChimeiLayout layout;
    if (byteCount <= 0)
        return layout;

    const qint32 h = byteCount / 2;
    const auto row = static_cast<std::size_t>(qMin(h, 8));
    const Placing placing = withPrefix ? kWithPrefix[row] : kWithoutPrefix[row];

    layout.byteCount = byteCount;
    layout.wholePieces = h;
    layout.start = placing.start;
    layout.step = placing.step;
    layout.count = byteCount;

    if (withPrefix) {
        // A lone half-width character is drawn over the prefix's first
        // cell and does not count the prefix.
        if (h >= 1)
            layout.count += 2 * ChimeiLayout::kPrefixCells;
        // 14 bytes give h = 7 and count = 18, so the strip is 54 x 9 = 486 pixels, wider than the
        // panel.
        if (h >= 7)
            layout.stripWidth = ChimeiLayout::kCellWidth * (layout.count / 2);
    } else if (h >= 8) {
        layout.stripWidth = ChimeiLayout::kCellWidth * h;
    }
    return layout;
}

namespace {

// The gap between the ranges holds the half-width katakana, which are single bytes.
bool isLeadByte(unsigned char b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }

} // namespace

ChimeiPieces chimeiPieces(const QString &name)
{
    const QByteArray bytes = cp932::encode(name);
    ChimeiPieces out;
    bool anyFull = false;
    bool anyHalf = false;
    qsizetype i = 0;
    while (i < bytes.size()) {
        // A lead byte with nothing after it counts as a single byte.
        const bool full = isLeadByte(static_cast<unsigned char>(bytes[i])) && i + 1 < bytes.size();
        qsizetype length = 1;
        if (full) {
            length = 2;
            anyFull = true;
        } else {
            anyHalf = true;
            // Two half-width characters share a piece.
            if (i + 1 < bytes.size() && !isLeadByte(static_cast<unsigned char>(bytes[i + 1])))
                length = 2;
        }
        out.pieces.append(cp932::decode(bytes.mid(i, length)));
        i += length;
    }
    // "ABC" gives the pieces "AB" and "C" and sets this flag, so the layout by pieces gets back 2
    // x 2 - 1 = 3 bytes.
    out.trailingHalf = !anyFull && anyHalf && bytes.size() % 2 == 1;
    return out;
}

ChimeiLayout chimeiLayout(const ChimeiPieces &pieces, bool withPrefix)
{
    const auto n = static_cast<qint32>(pieces.pieces.size());
    return chimeiLayout(pieces.trailingHalf ? 2 * n - 1 : 2 * n, withPrefix);
}

} // namespace carnea
