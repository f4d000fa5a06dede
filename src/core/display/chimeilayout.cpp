#include "core/display/chimeilayout.h"

#include <array>

namespace carnea {
namespace {

struct Placing
{
    qint32 start;
    qint32 step;
};

// By whole pieces h = 0 .. 7; 8 and more share the last row.
constexpr std::array<Placing, 9> kWithoutPrefix{{
    {0, 0}, {188, 0}, {81, 216}, {54, 135}, {27, 108}, {27, 81}, {0, 75}, {0, 62}, {0, 54},
}};
constexpr std::array<Placing, 9> kWithPrefix{{
    {0, 0}, {242, 0}, {162, 162}, {135, 108}, {135, 71}, {108, 67}, {108, 54}, {108, 54}, {108, 54},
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
        if (h >= 7)
            layout.stripWidth = ChimeiLayout::kCellWidth * (layout.count / 2);
    } else if (h >= 8) {
        layout.stripWidth = ChimeiLayout::kCellWidth * h;
    }
    return layout;
}

} // namespace carnea
