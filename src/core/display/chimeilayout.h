// SPDX-License-Identifier: GPL-3.0-or-later
// Where the stop-name display puts the character cells of a name.
//
// A name is measured and cut in its CP932 form, at character boundaries: a
// full-width character (2 bytes) is one piece, one 54-pixel cell of 18 x 18
// dots at a pitch of 3 pixels; two half-width characters (1 byte each) share
// a piece, and a half-width character before a full-width one is a piece of
// its own. Short names are spread over the 432-pixel panel with wider steps;
// from 8 pieces on (6 after the "次は" prefix) the cells lie edge to edge and
// a name of 9 pieces or more (7 with the prefix) scrolls.
#pragma once

#include <QStringList>
#include <QtGlobal>

namespace carnea {

struct ChimeiLayout
{
    // Width of the visible panel and of one character cell, in pixels.
    static constexpr qint32 kPanelWidth = 432;
    static constexpr qint32 kCellWidth = 54;
    // Cells that the prefix "次は" takes at the left of the strip.
    static constexpr qint32 kPrefixCells = 2;

    // n: length of the name in CP932 bytes for a name of one width; a name
    // that mixes widths counts 2 for every piece.
    qint32 byteCount = 0;
    qint32 wholePieces = 0; // h = n div 2
    qint32 start = 0;       // x of the first piece's cell
    qint32 step = 0;        // distance between the cells of two pieces
    // Pieces drawn, counted in bytes as the drawing loop runs them: n, or
    // n + 4 with the prefix. Pieces past the end of the name are empty.
    qint32 count = 0;
    qint32 stripWidth = kPanelWidth;

    // x of the cell of piece i (counted from 1); piece i is the bytes
    // 2i - 1 and 2i of the name.
    constexpr qint32 cellX(qint32 i) const { return start + step * (i - 1); }
    // A name scrolls from 9 cells on the strip (prefix cells included).
    constexpr bool scrolls() const { return count / 2 >= 9; }
    // Index of the last piece that holds part of the name: h, or h + 1 when
    // the byte count is odd (that piece is a single byte).
    constexpr qint32 lastPiece() const { return (byteCount + 1) / 2; }
};

// The layout of a name of byteCount CP932 bytes, with or without the prefix
// (TsugiwaMode not 0). byteCount 0 is the empty text, which lays out nothing
// (count 0, strip of the panel's width).
ChimeiLayout chimeiLayout(qint32 byteCount, bool withPrefix);

// A name cut into the pieces the display draws, one cell each, as the CP932
// conversion gives the characters (one it cannot hold is "?").
struct ChimeiPieces
{
    QStringList pieces;
    // The last piece is one half-width character of a name of half-width
    // characters only: it stays the extra piece h + 1 beside the h whole
    // pieces that choose the layout. In a name that mixes widths every piece
    // is whole, so that every character gets a cell of its own.
    bool trailingHalf = false;
};
ChimeiPieces chimeiPieces(const QString &name);

// The layout of a name by its pieces: the same as by bytes for a name of one
// width, and by its whole pieces for a name that mixes widths.
ChimeiLayout chimeiLayout(const ChimeiPieces &pieces, bool withPrefix);

} // namespace carnea
