// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/dotrenderer.h"

#include "core/io/cp932.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QPainter>

#include <cmath>

namespace carnea {

GlyphSquare::GlyphSquare()
    : m_image(kSize, kSize, QImage::Format_RGB32)
{
    // 96 dots per inch, so that point sizes give the board's pixel sizes.
    m_image.setDotsPerMeterX(3780);
    m_image.setDotsPerMeterY(3780);
    clear();
}

void GlyphSquare::clear()
{
    m_image.fill(Qt::white);
    m_row = 0;
}

QFont GlyphSquare::font(DotFace face, double pointSize, bool bold)
{
    QFont f;
    f.setFamilies({face == DotFace::Mincho ? QStringLiteral("IPAMincho") : QStringLiteral("IPAGothic")});
    f.setStyleHint(face == DotFace::Mincho ? QFont::Serif : QFont::SansSerif);
    // Whole pixels, rounded as the board's 96-dpi font sizes are.
    f.setPixelSize(qMax(1, static_cast<int>(std::lround(pointSize * 96.0 / 72.0))));
    f.setBold(bold);
    f.setStyleStrategy(QFont::StyleStrategy(QFont::NoAntialias | QFont::NoSubpixelAntialias | QFont::PreferMatch));
    f.setHintingPreference(QFont::PreferFullHinting);
    f.setKerning(false);
    return f;
}

void GlyphSquare::print(const QString &text)
{
    const QFont f = font(m_face, m_pointSize, m_bold);
    QPainter p(&m_image);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, false);
    p.setFont(f);
    p.setPen(Qt::black);
    // The top of the character cell at the drawing row. The IPA faces report
    // a taller ascent than the faces the board was designed with (17 of 19
    // pixels against 16), which would push the bottom stroke of many glyphs
    // into the 19th row, where no dot is sampled; the designed ratio keeps
    // them whole.
    const int ascent = static_cast<int>(std::lround(0.86 * QFontInfo(f).pixelSize()));
    p.drawText(QPoint(0, m_row + ascent), text);
}

namespace dots {

QString replacement(const QString &piece)
{
    if (piece == QStringLiteral("丨"))
        return QStringLiteral("ー");
    if (piece == QStringLiteral("｜"))
        return QStringLiteral("－");
    if (piece == QStringLiteral("↓"))
        return QStringLiteral("→");
    if (piece == QStringLiteral("↑"))
        return QStringLiteral("←");
    return piece;
}

qint16 ansiCode(const QString &piece)
{
    if (piece.isEmpty())
        return 0;
    const int firstLength = piece.at(0).isHighSurrogate() && piece.size() > 1 ? 2 : 1;
    const QByteArray bytes = cp932::encode(piece.left(firstLength));
    if (bytes.isEmpty())
        return 0;
    const auto lead = static_cast<quint8>(bytes.at(0));
    if (bytes.size() == 1)
        return static_cast<qint16>(lead);
    const auto trail = static_cast<quint8>(bytes.at(1));
    return static_cast<qint16>(static_cast<quint16>(lead << 8 | trail));
}

DotFace nameFace(qint16 code, qint16 fontMode)
{
    // 0x889F, the first kanji, and 0x824F .. 0x829A, the full-width digits
    // and Latin letters, as signed 16-bit codes.
    constexpr qint16 kFirstKanji = -30561;
    constexpr qint16 kFullWidthAlnumFirst = -32177;
    constexpr qint16 kFullWidthAlnumLast = -32102;
    switch (fontMode) {
    case 1:
        return DotFace::Mincho;
    case 2:
        return code >= kFirstKanji ? DotFace::Gothic : DotFace::Mincho;
    case 3:
        return code >= kFirstKanji ? DotFace::Mincho : DotFace::Gothic;
    case 4:
        return code >= kFullWidthAlnumFirst && code <= kFullWidthAlnumLast ? DotFace::Gothic : DotFace::Mincho;
    default:
        return DotFace::Gothic;
    }
}

DotFace tsugiFace(qint16 tsugiwaFontMode)
{
    return tsugiwaFontMode == 2 || tsugiwaFontMode == 3 ? DotFace::Mincho : DotFace::Gothic;
}

DotFace waFace(qint16 tsugiwaFontMode)
{
    return tsugiwaFontMode == 1 || tsugiwaFontMode == 2 ? DotFace::Mincho : DotFace::Gothic;
}

void sample(const QImage &square, QImage &strip, int x, int y, QRgb colour)
{
    Q_ASSERT(strip.depth() == 32);
    const int stripWidth = strip.width();
    const int stripHeight = strip.height();
    for (int a = 0; a < kSamples; ++a) {
        for (int b = 0; b < kSamples; ++b) {
            if (a >= square.width() || b >= square.height())
                continue;
            if ((square.pixel(a, b) & 0x00FFFFFF) != 0)
                continue;
            const int left = x + kPitch * a;
            const int top = y + kPitch * b;
            for (int dy = 0; dy < kDotSize; ++dy) {
                const int row = top + dy;
                if (row < 0 || row >= stripHeight)
                    continue;
                auto *line = reinterpret_cast<QRgb *>(strip.scanLine(row));
                for (int dx = 0; dx < kDotSize; ++dx) {
                    const int column = left + dx;
                    if (column >= 0 && column < stripWidth)
                        line[column] = colour;
                }
            }
        }
    }
}

} // namespace dots

void DotRenderer::DrawDot54(QImage &strip, qint32 x, qint32 y, const QString &strText, quint32 foreColor,
                            qint16 fontMode, bool fontBold)
{
    m_square.clear();
    if (strText.isEmpty())
        return;
    const QString text = dots::replacement(strText);
    // The face rule looks at the character that is drawn.
    m_square.setFace(dots::nameFace(dots::ansiCode(text), fontMode));
    m_square.setBold(fontBold);
    // The size is left as creation or DrawTsugiwa left it (14 pt).
    m_square.print(text);
    dots::sample(m_square.image(), strip, x, y, rgbFromColour(foreColor));
}

void DotRenderer::DrawTsugiwa(QImage &strip, qint16 tsugiwaMode, quint32 tsugiwaColor, qint16 tsugiwaFontMode,
                              bool tsugiwaBold)
{
    const QRgb colour = rgbFromColour(tsugiwaColor);

    m_square.clear();
    m_square.setPointSize(14);
    m_square.setRow(0);
    m_square.setBold(tsugiwaBold);
    m_square.setFace(dots::tsugiFace(tsugiwaFontMode));
    m_square.print(QStringLiteral("次"));
    dots::sample(m_square.image(), strip, 0, 0, colour);

    m_square.clear();
    if (tsugiwaMode == 1) {
        m_square.setPointSize(12);
        m_square.setRow(4);
    } else {
        m_square.setPointSize(14);
        m_square.setRow(0);
    }
    m_square.setFace(dots::waFace(tsugiwaFontMode));
    m_square.setBold(tsugiwaBold);
    m_square.print(QStringLiteral("は"));
    dots::sample(m_square.image(), strip, 54, 0, colour);

    m_square.setPointSize(14);
    m_square.setRow(0);
    m_square.setBold(false);
}

} // namespace carnea
