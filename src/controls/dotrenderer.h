// SPDX-License-Identifier: GPL-3.0-or-later
// Characters as dots: a character is drawn in black with a Japanese face
// into a hidden 18 x 18 glyph square, and every exactly black pixel of that
// square lights one 2 x 2 dot on the strip at a pitch of 3 pixels, so that a
// character cell is 54 pixels wide. Glyphs are drawn without smoothing;
// a grey pixel, should one appear, lights nothing.
#pragma once

#include "core/base/colour.h"

#include <QFont>
#include <QImage>
#include <QString>

namespace carnea {

// The two faces of the display: the Gothic (IPAGothic) and the Mincho
// (IPAMincho) that stand in for the board's system fonts.
enum class DotFace { Gothic, Mincho };

// The hidden glyph square (Picture3): a white 18 x 18 raster with black text,
// a font whose face, size and bold flag the drawing routines set, and a
// drawing row. It keeps them between drawings.
class GlyphSquare
{
public:
    static constexpr int kSize = 18;
    // Creation size; at 96 dots per inch it is the same 19-pixel em as 14 pt.
    static constexpr double kCreationPointSize = 14.25;

    GlyphSquare();

    // Erases the square to white; the drawing position returns to 0, 0.
    void clear();
    // Draws text in black with the square's font, the top of its line at
    // the drawing row, from the left edge.
    void print(const QString &text);

    void setFace(DotFace face) { m_face = face; }
    void setPointSize(double pointSize) { m_pointSize = pointSize; }
    void setBold(bool bold) { m_bold = bold; }
    void setRow(int row) { m_row = row; }

    DotFace face() const { return m_face; }
    double pointSize() const { return m_pointSize; }
    bool bold() const { return m_bold; }
    int row() const { return m_row; }
    const QImage &image() const { return m_image; }
    // Direct access for tests that plant pixels of their own.
    QImage &image() { return m_image; }

    // The font for face, size and bold as drawn into the square: the em in
    // whole pixels at 96 dots per inch (14 pt gives 19 pixels, 12 pt 16),
    // without anti-aliasing.
    static QFont font(DotFace face, double pointSize, bool bold);

private:
    QImage m_image;
    DotFace m_face = DotFace::Gothic;
    double m_pointSize = kCreationPointSize;
    bool m_bold = false;
    int m_row = 0;
};

namespace dots {

// Dot pitch and dot size in pixels.
inline constexpr int kPitch = 3;
inline constexpr int kDotSize = 2;
// Sample positions per row and column; the last lies outside the square.
inline constexpr int kSamples = 19;

// Characters that the display draws as another: "丨" as "ー", "｜" as "－",
// "↓" as "→" and "↑" as "←". Any other piece is returned unchanged.
QString replacement(const QString &piece);

// The CP932 code of the first character of piece as a signed 16-bit number:
// the byte of a single-byte character, lead byte * 256 + trail byte of a
// double-byte one (negative). 0 for the empty piece.
qint16 ansiCode(const QString &piece);

// The face of a name character of code c under FontMode 0 .. 4 (any other
// mode is 0, all Gothic).
DotFace nameFace(qint16 code, qint16 fontMode);

// The faces of "次" and "は" under TsugiwaFontMode 0 .. 3.
DotFace tsugiFace(qint16 tsugiwaFontMode);
DotFace waFace(qint16 tsugiwaFontMode);

// For a = 0 .. 18 and b = 0 .. 18: when the square's pixel (a, b) is exactly
// black, fills the 2 x 2 square at (x + 3a, y + 3b) of strip with colour.
// Positions outside the square or the strip light nothing.
void sample(const QImage &square, QImage &strip, int x, int y, QRgb colour);

} // namespace dots

// DrawDot54 and DrawTsugiwa over one glyph square.
class DotRenderer
{
public:
    // One piece (a full-width character or up to two half-width ones) as
    // 18 x 18 dots with its cell's top left corner at x, y. The empty piece
    // only clears the square.
    void DrawDot54(QImage &strip, qint32 x, qint32 y, const QString &strText, quint32 foreColor, qint16 fontMode,
                   bool fontBold);

    // The prefix "次は" in the cells at x 0 and 54, y 0. TsugiwaMode 1 draws
    // "は" at 12 pt from row 4; other modes at 14 pt from row 0.
    void DrawTsugiwa(QImage &strip, qint16 tsugiwaMode, quint32 tsugiwaColor, qint16 tsugiwaFontMode, bool tsugiwaBold);

    GlyphSquare &glyphSquare() { return m_square; }
    const GlyphSquare &glyphSquare() const { return m_square; }

private:
    GlyphSquare m_square;
};

} // namespace carnea
