// SPDX-License-Identifier: GPL-3.0-or-later
// The three seven-segment faces of the digit cells, "K_DegitA", "K_DegitB"
// and "K_DegitC", drawn from vector segments of our own design:
//
//   A  slanted, thin segments with pointed ends (the classic LCD fare board)
//   B  upright, square-ended segments (LED module look)
//   C  upright, heavy segments with pointed ends (large LED fare board look)
//
// Every face has glyphs for 0 to 9, the minus sign and the space; "8" lights
// all seven segments and every other glyph lights a subset of them, so a lit
// character always falls inside the unlit "8" under it. All glyphs of a face
// share one advance per size class; the advance plus the extra character
// spacing is the digit width of the class (13, 17, 19 or 11 pixels), so Keta
// advances fill the cell. Characters without a glyph draw nothing but still
// advance.
//
// A font is built once per face, size class, weight and spacing: each segment
// is rasterised with antialiasing into an alpha mask, a glyph's mask is the
// per-pixel maximum of its segments' masks, and drawing blends those masks
// straight into the cell's surface.
#pragma once

#include "core/base/colour.h"

#include <QHash>
#include <QImage>
#include <QPainterPath>
#include <QPoint>
#include <QString>
#include <QStringView>

#include <array>

namespace carnea {

enum class DegitFaceId { A, B, C };

// DegitStyle 1 selects B, 2 selects C, any other value A.
DegitFaceId degitFaceForStyle(qint16 style);
QString degitFaceName(DegitFaceId face);

// One size class: pixels per digit, cell height in pixels, the nominal font
// size in points. Twips are 15 times the pixels.
struct DegitSizeClass
{
    int digitWidth;
    int height;
    int pointSize;
};

// DegitSize 1, 2 and 3 are themselves; any other value is class 0.
qint16 correctedDegitSize(qint16 sizeClass);
const DegitSizeClass &degitSizeClass(qint16 sizeClass);

// How the cells draw text on this system: the extra spacing in pixels after
// every character, and whether the digit face is drawn bold.
struct DegitDrawingConfig
{
    int charExtra = 0;
    bool bold = true;
};

// The configuration fixed at the creation of every cell. This program always
// uses bold without extra spacing (see docs/digit-cells.md).
DegitDrawingConfig systemDegitDrawingConfig();

// Segments a (top), b (upper right), c (lower right), d (bottom),
// e (lower left), f (upper left), g (middle) as bits 0 .. 6.
enum DegitSegment { SegA, SegB, SegC, SegD, SegE, SegF, SegG, SegCount };

// The segments a character lights (0 for the space and characters without a
// glyph).
quint8 degitSegments(QChar c);
// The character whose glyph lights exactly these segments, or '?' when none.
QChar degitCharForSegments(quint8 segments);

class DegitFont
{
public:
    // The shared font for these settings, built on first use (UI thread only).
    static const DegitFont &get(DegitFaceId face, qint16 sizeClass, bool bold, int charExtra);

    [[nodiscard]] DegitFaceId face() const { return m_face; }
    [[nodiscard]] bool bold() const { return m_bold; }
    // The common advance of every glyph, without the extra spacing.
    [[nodiscard]] int advance() const { return m_advance; }
    [[nodiscard]] int charExtra() const { return m_charExtra; }
    // Distance from one character to the next: advance plus extra spacing.
    [[nodiscard]] int pitch() const { return m_advance + m_charExtra; }
    // Height of the line box; text drawn at y = -1 fills a cell of the class.
    [[nodiscard]] int lineHeight() const { return m_mask8.height(); }

    // Width of text with the extra spacing after every character, to the
    // nearest whole pixel (a half to the even neighbour).
    [[nodiscard]] int textWidth(QStringView text) const;

    // Draws text with the top left of its line box at x, y over what the
    // surface (RGB32) holds, without filling a background.
    void draw(QImage &surface, int x, int y, QStringView text, QRgb colour) const;

    // Segment geometry of one glyph box, in line-box pixels (for the tests
    // and the pictures of the docs).
    [[nodiscard]] const QPainterPath &segmentPath(int segment) const { return m_paths[segment]; }
    // A pixel of the glyph box that segment covers fully (or as much as any
    // pixel does) and no other segment touches.
    [[nodiscard]] QPoint probe(int segment) const { return m_probes[segment]; }
    // The coverage mask (Alpha8) of a character's glyph, and of one segment.
    [[nodiscard]] const QImage &glyphMask(QChar c) const;
    [[nodiscard]] const QImage &segmentMask(int segment) const { return m_segmentMasks[segment]; }

    // One digit position of a cell as tall as the line box less the row
    // above the cell: the back colour, the unlit "8" and the glyph of
    // segment set `segments` over it, pixel for pixel what draw() makes
    // there. Built on first use and kept (UI thread only).
    [[nodiscard]] const QImage &cellBlock(QRgb back, QRgb unlit, QRgb lit, quint8 segments) const;

private:
    DegitFont(DegitFaceId face, qint16 sizeClass, bool bold, int charExtra);

    DegitFaceId m_face;
    bool m_bold;
    int m_advance;
    int m_charExtra;
    std::array<QPainterPath, SegCount> m_paths;
    std::array<QPoint, SegCount> m_probes;
    std::array<QImage, SegCount> m_segmentMasks;
    std::array<QImage, 128> m_masks; // indexed by segment set
    QImage m_mask8;
    QImage m_blank;
    struct BlockKey
    {
        QRgb back, unlit, lit;
        quint8 segments;
        friend bool operator==(const BlockKey &, const BlockKey &) = default;
        friend size_t qHash(const BlockKey &k, size_t seed = 0) noexcept
        {
            return qHashMulti(seed, k.back, k.unlit, k.lit, k.segments);
        }
    };
    mutable QHash<BlockKey, QImage> m_blocks;
};

// A whole cell of keta positions: the surface cleared to back, keta unlit
// "8"s from the left edge, the lit text s right-aligned over them, all one
// row above the surface's top (drawn at y = -1).
void drawDegitCell(QImage &surface, const DegitFont &font, int keta, QStringView s, QRgb back, QRgb unlit, QRgb lit);

// The same from cellBlock() images where the cell is exactly keta positions
// wide and one class high (every container of this program makes it so);
// false, with nothing drawn, for any other surface.
bool drawDegitCellFromBlocks(QImage &surface, const DegitFont &font, int keta, QStringView s, QRgb back, QRgb unlit,
                             QRgb lit);

} // namespace carnea
