// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/degitfaces.h"

#include <QPainter>
#include <QPolygonF>

#include <cmath>
#include <cstring>
#include <memory>

namespace carnea {
namespace {

constexpr std::array<DegitSizeClass, 4> kSizeClasses{{
    {13, 20, 18},
    {17, 26, 24},
    {19, 29, 27},
    {11, 15, 14},
}};

enum class Ends { Pointed, Square, SquareTall };

constexpr uchar kFaintCoverage = 40;

// Every bar is at least this thick, and longer than thick by this much.
constexpr double kMinThickness = 2.0;
constexpr double kMinBarExcess = 2.0;

// The shape of a face, relative to the size class: body width and thickness
// as parts of the digit width, body height as part of the cell height, the
// gap between neighbouring segments as part of the digit width, the slant as
// horizontal run per unit of height.
struct FaceShape
{
    double bodyWidth;
    double bodyHeight;
    double thickness;
    double boldFactor;
    double gap;
    double slant;
    Ends ends;
};

constexpr FaceShape shapeOf(DegitFaceId face)
{
    switch (face) {
    case DegitFaceId::B:
        return {0.77, 0.90, 0.13, 1.20, 0.06, 0.0, Ends::Square};
    case DegitFaceId::C:
        return {0.80, 0.82, 0.16, 1.20, 0.06, 0.0, Ends::SquareTall};
    case DegitFaceId::A:
    default:
        return {0.70, 0.80, 0.125, 1.25, 0.075, 0.12, Ends::Pointed};
    }
}

//  aaa
// f   b
//  ggg
// e   c
//  ddd
constexpr quint8 seg(std::initializer_list<int> s)
{
    quint8 m = 0;
    for (int i : s)
        m |= quint8(1u << i);
    return m;
}

constexpr std::array<quint8, 10> kDigitSegments{
    seg({SegA, SegB, SegC, SegD, SegE, SegF}),       // 0
    seg({SegB, SegC}),                               // 1
    seg({SegA, SegB, SegD, SegE, SegG}),             // 2
    seg({SegA, SegB, SegC, SegD, SegG}),             // 3
    seg({SegB, SegC, SegF, SegG}),                   // 4
    seg({SegA, SegC, SegD, SegF, SegG}),             // 5
    seg({SegA, SegC, SegD, SegE, SegF, SegG}),       // 6
    seg({SegA, SegB, SegC}),                         // 7
    seg({SegA, SegB, SegC, SegD, SegE, SegF, SegG}), // 8
    seg({SegA, SegB, SegC, SegD, SegF, SegG}),       // 9
};
constexpr quint8 kMinusSegments = seg({SegG});
constexpr quint8 kAllSegments = 0x7F;

// The segment outlines in the upright body frame (u to the right, v down,
// body w × h, thickness t, gap g).
std::array<QPolygonF, SegCount> bodySegments(Ends ends, double w, double h, double t, double g)
{
    const double m = h / 2;
    std::array<QPolygonF, SegCount> s;
    auto hexH = [&](double u1, double u2, double v) {
        return QPolygonF({{u1, v},
                          {u1 + t / 2, v - t / 2},
                          {u2 - t / 2, v - t / 2},
                          {u2, v},
                          {u2 - t / 2, v + t / 2},
                          {u1 + t / 2, v + t / 2}});
    };
    auto hexV = [&](double u, double v1, double v2) {
        return QPolygonF({{u, v1},
                          {u + t / 2, v1 + t / 2},
                          {u + t / 2, v2 - t / 2},
                          {u, v2},
                          {u - t / 2, v2 - t / 2},
                          {u - t / 2, v1 + t / 2}});
    };
    auto rect = [](double u1, double v1, double u2, double v2) {
        return QPolygonF({{u1, v1}, {u2, v1}, {u2, v2}, {u1, v2}});
    };

    switch (ends) {
    case Ends::Pointed: {
        const double u1 = t / 2 + g, u2 = w - t / 2 - g;
        s[SegA] = hexH(u1, u2, t / 2);
        s[SegG] = hexH(u1, u2, m);
        s[SegD] = hexH(u1, u2, h - t / 2);
        s[SegF] = hexV(t / 2, t / 2 + g, m - g);
        s[SegB] = hexV(w - t / 2, t / 2 + g, m - g);
        s[SegE] = hexV(t / 2, m + g, h - t / 2 - g);
        s[SegC] = hexV(w - t / 2, m + g, h - t / 2 - g);
        break;
    }
    case Ends::Square: {
        // Bars across the full width; the upright bars sit between them.
        const double mt = std::floor((h - t) / 2);
        s[SegA] = rect(0, 0, w, t);
        s[SegG] = rect(0, mt, w, mt + t);
        s[SegD] = rect(0, h - t, w, h);
        s[SegF] = rect(0, t + g, t, mt - g);
        s[SegB] = rect(w - t, t + g, w, mt - g);
        s[SegE] = rect(0, mt + t + g, t, h - t - g);
        s[SegC] = rect(w - t, mt + t + g, w, h - t - g);
        break;
    }
    case Ends::SquareTall: {
        // Upright bars the full half height; the bars across sit between them.
        const double mt = std::floor((h - t) / 2);
        const double mg = std::floor(h / 2);
        s[SegA] = rect(t + g, 0, w - t - g, t);
        s[SegG] = rect(t + g, mt, w - t - g, mt + t);
        s[SegD] = rect(t + g, h - t, w - t - g, h);
        s[SegF] = rect(0, 0, t, mg);
        s[SegB] = rect(w - t, 0, w, mg);
        s[SegE] = rect(0, mg + g, t, h);
        s[SegC] = rect(w - t, mg + g, w, h);
        break;
    }
    }
    return s;
}

// The length of the shortest segment of bodySegments() along its bar, where
// it is at least half its thickness (pointed ends lose a quarter of the
// thickness at either end).
double shortestBar(Ends ends, double w, double h, double t, double g)
{
    switch (ends) {
    case Ends::Pointed:
        return std::min(w - t - 2 * g, h / 2 - t / 2 - 2 * g) - t / 2;
    case Ends::Square:
        return std::min(w, std::floor((h - t) / 2) - t - 2 * g);
    case Ends::SquareTall:
        return std::min(w - 2 * t - 2 * g, std::floor(h / 2) - g);
    }
    return 0;
}

QImage blankMask(int w, int h)
{
    QImage img(w, h, QImage::Format_Alpha8);
    img.fill(0);
    return img;
}

void maxInto(QImage &into, const QImage &from)
{
    const int width = into.width();
    for (int y = 0; y < into.height(); ++y) {
        uchar *d = into.scanLine(y);
        const uchar *s = from.constScanLine(y);
        for (int x = 0; x < width; ++x)
            d[x] = std::max(d[x], s[x]);
    }
}

} // namespace

DegitFaceId degitFaceForStyle(qint16 style)
{
    switch (style) {
    case 1:
        return DegitFaceId::B;
    case 2:
        return DegitFaceId::C;
    default:
        return DegitFaceId::A;
    }
}

QString degitFaceName(DegitFaceId face)
{
    switch (face) {
    case DegitFaceId::B:
        return QStringLiteral("K_DegitB");
    case DegitFaceId::C:
        return QStringLiteral("K_DegitC");
    case DegitFaceId::A:
    default:
        return QStringLiteral("K_DegitA");
    }
}

qint16 correctedDegitSize(qint16 sizeClass) { return (sizeClass >= 1 && sizeClass <= 3) ? sizeClass : qint16(0); }

const DegitSizeClass &degitSizeClass(qint16 sizeClass)
{
    return kSizeClasses[std::size_t(correctedDegitSize(sizeClass))];
}

DegitDrawingConfig systemDegitDrawingConfig()
{
    // The one-pixel spacing without bold belonged to systems of the last
    // century; every system this program runs on draws bold, unspaced.
    return {0, true};
}

quint8 degitSegments(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return kDigitSegments[u - u'0'];
    if (u == u'-')
        return kMinusSegments;
    return 0;
}

QChar degitCharForSegments(quint8 segments)
{
    if (segments == 0)
        return u' ';
    if (segments == kMinusSegments)
        return u'-';
    for (int i = 0; i < 10; ++i) {
        if (kDigitSegments[std::size_t(i)] == segments)
            return QChar(u'0' + i);
    }
    return u'?';
}

const DegitFont &DegitFont::get(DegitFaceId face, qint16 sizeClass, bool bold, int charExtra)
{
    static std::array<std::unique_ptr<DegitFont>, 3 * 4 * 2 * 2> fonts;
    const qint16 cls = correctedDegitSize(sizeClass);
    const int extra = charExtra > 0 ? 1 : 0;
    const std::size_t index =
        ((std::size_t(face) * 4 + std::size_t(cls)) * 2 + (bold ? 1 : 0)) * 2 + std::size_t(extra);
    if (!fonts[index])
        fonts[index].reset(new DegitFont(face, cls, bold, extra));
    return *fonts[index];
}

DegitFont::DegitFont(DegitFaceId face, qint16 sizeClass, bool bold, int charExtra)
    : m_face(face)
    , m_bold(bold)
    , m_charExtra(charExtra)
{
    const DegitSizeClass &sc = degitSizeClass(sizeClass);
    const FaceShape shape = shapeOf(face);
    const int pitchPx = sc.digitWidth;
    m_advance = pitchPx - charExtra;

    // The line box is one pixel taller than the cell: text is drawn at y = -1.
    const int boxW = pitchPx;
    const int boxH = sc.height + 1;

    // Whole-pixel measures keep the edges of upright faces sharp. No bar is
    // thinner than two pixels, or a lit segment reads as a dot at true size.
    const double weight = shape.thickness * pitchPx * (bold ? shape.boldFactor : 1.0);
    const double t = shape.slant == 0 ? std::max(kMinThickness, std::round(weight)) : std::max(kMinThickness, weight);
    const double w = std::round(shape.bodyWidth * pitchPx);
    double h = std::round(shape.bodyHeight * sc.height);
    if (shape.ends != Ends::Pointed && int(h - t) % 2 != 0)
        h -= 1; // the middle bar in the exact middle
    // The gap between neighbouring segments goes where it would leave a bar
    // too short to be told from a dot: the segments then meet.
    double g = std::max(1.0, std::round(shape.gap * pitchPx));
    if (shortestBar(shape.ends, w, h, t, g) < t + kMinBarExcess)
        g = 0;
    const double slantRun = shape.slant * h;
    // Centred in the box; upright faces on whole pixels so that their edges
    // stay sharp.
    double x0 = (pitchPx - (w + slantRun)) / 2;
    double y0 = 1 + (sc.height - h) / 2;
    if (shape.slant == 0) {
        x0 = std::round(x0);
        y0 = std::round(y0);
    }

    const auto body = bodySegments(shape.ends, w, h, t, g);
    // The seven segments are drawn side by side into one image with one
    // painter, each clipped to its own box and moved there by whole pixels,
    // so each box holds what drawing the segment alone into a box of its own
    // gives; every segment's mask is then its box of that image.
    QImage drawn = blankMask(boxW * SegCount, boxH);
    QPainter p(&drawn);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 255));
    for (int s = 0; s < SegCount; ++s) {
        QPolygonF poly;
        for (const QPointF &pt : body[std::size_t(s)])
            poly << QPointF(x0 + pt.x() + shape.slant * (h - pt.y()), y0 + pt.y());
        QPainterPath path;
        path.addPolygon(poly);
        path.closeSubpath();
        m_paths[std::size_t(s)] = path;
        p.setTransform(QTransform::fromTranslate(s * boxW, 0));
        p.setClipRect(QRect(0, 0, boxW, boxH));
        p.drawPath(path);
    }
    p.end();
    // Faint edge pixels would show in a lit colour but vanish in the unlit
    // one; dropping them keeps every lit pixel on the unlit 8.
    for (int y = 0; y < boxH; ++y) {
        uchar *line = drawn.scanLine(y);
        for (int x = 0; x < boxW * SegCount; ++x)
            if (line[x] < kFaintCoverage)
                line[x] = 0;
    }
    std::array<QImage, SegCount> segMasks;
    for (int s = 0; s < SegCount; ++s)
        segMasks[std::size_t(s)] = drawn.copy(s * boxW, 0, boxW, boxH);

    // Probes: the fully covered pixel nearest the segment's centre that no
    // other segment touches.
    for (int s = 0; s < SegCount; ++s) {
        const QPointF centre = m_paths[std::size_t(s)].boundingRect().center();
        int best = -1;
        double bestScore = 0;
        for (int y = 0; y < boxH; ++y) {
            // Every segment's box in one row of the drawing.
            const uchar *row = drawn.constScanLine(y);
            for (int x = 0; x < boxW; ++x) {
                const int a = row[s * boxW + x];
                if (a == 0)
                    continue;
                bool alone = true;
                for (int o = 0; o < SegCount && alone; ++o)
                    alone = o == s || row[o * boxW + x] == 0;
                if (!alone)
                    continue;
                const double dist = std::hypot(x + 0.5 - centre.x(), y + 0.5 - centre.y());
                const double score = a * 100.0 - dist;
                if (best < 0 || score > bestScore) {
                    best = y * boxW + x;
                    bestScore = score;
                }
            }
        }
        m_probes[std::size_t(s)] = best < 0 ? centre.toPoint() : QPoint(best % boxW, best / boxW);
    }

    auto build = [&](quint8 set) {
        QImage mask = blankMask(boxW, boxH);
        for (int s = 0; s < SegCount; ++s) {
            if (set & (1u << s))
                maxInto(mask, segMasks[std::size_t(s)]);
        }
        m_masks[set] = mask;
    };
    for (quint8 set : kDigitSegments)
        build(set);
    build(kMinusSegments);
    m_blank = blankMask(boxW, boxH);
    m_mask8 = m_masks[kAllSegments];
    m_segmentMasks = segMasks;
}

const QImage &DegitFont::glyphMask(QChar c) const
{
    const quint8 set = degitSegments(c);
    return set == 0 ? m_blank : m_masks[set];
}

int DegitFont::textWidth(QStringView text) const
{
    // Whole-pixel advances: the nearest-even rounding never has a half to
    // decide, but the measurement keeps the rule for fractional faces.
    return int(std::nearbyint(double(text.size()) * pitch()));
}

void DegitFont::draw(QImage &surface, int x, int y, QStringView text, QRgb colour) const
{
    const uint cr = qRed(colour), cg = qGreen(colour), cb = qBlue(colour);
    const int sw = surface.width(), sh = surface.height();
    for (qsizetype i = 0; i < text.size(); ++i, x += pitch()) {
        const quint8 set = degitSegments(text[i]);
        if (set == 0)
            continue;
        const QImage &mask = m_masks[set];
        const int x1 = std::max(0, x), x2 = std::min(sw, x + mask.width());
        const int y1 = std::max(0, y), y2 = std::min(sh, y + mask.height());
        for (int py = y1; py < y2; ++py) {
            const uchar *m = mask.constScanLine(py - y);
            auto *d = reinterpret_cast<QRgb *>(surface.scanLine(py));
            for (int px = x1; px < x2; ++px) {
                const uint a = m[px - x];
                if (a == 0)
                    continue;
                if (a == 255) {
                    d[px] = colour;
                    continue;
                }
                const QRgb o = d[px];
                const uint na = 255 - a;
                const uint r = (cr * a + uint(qRed(o)) * na + 127) / 255;
                const uint gg = (cg * a + uint(qGreen(o)) * na + 127) / 255;
                const uint b = (cb * a + uint(qBlue(o)) * na + 127) / 255;
                d[px] = qRgb(int(r), int(gg), int(b));
            }
        }
    }
}

} // namespace carnea

namespace carnea {

const QImage &DegitFont::cellBlock(QRgb back, QRgb unlit, QRgb lit, quint8 segments) const
{
    const BlockKey key{back, unlit, lit, segments};
    auto it = m_blocks.constFind(key);
    if (it != m_blocks.constEnd())
        return *it;
    // A few colour sets are in use at a time; one that changes on every
    // step (an animation) must not grow the cache without end.
    if (m_blocks.size() >= 4096)
        m_blocks.clear();
    QImage block(pitch(), lineHeight() - 1, QImage::Format_RGB32);
    block.fill(back);
    draw(block, 0, -1, u"8", unlit);
    const QChar c = degitCharForSegments(segments);
    if (segments != 0 && c != u'?')
        draw(block, 0, -1, QStringView(&c, 1), lit);
    return *m_blocks.insert(key, block);
}

void drawDegitCell(QImage &surface, const DegitFont &font, int keta, QStringView s, QRgb back, QRgb unlit, QRgb lit)
{
    surface.fill(back);
    const int w = font.textWidth(s);
    font.draw(surface, 0, -1, QString(std::max(keta, 0), u'8'), unlit);
    font.draw(surface, surface.width() - w, -1, s, lit);
}

bool drawDegitCellFromBlocks(QImage &surface, const DegitFont &font, int keta, QStringView s, QRgb back, QRgb unlit,
                             QRgb lit)
{
    const int pitch = font.pitch();
    const int height = font.lineHeight() - 1;
    if (keta <= 0 || s.size() > keta || surface.width() != keta * pitch || surface.height() != height
        || surface.format() != QImage::Format_RGB32)
        return false;
    const qsizetype firstLit = keta - s.size();
    const size_t rowBytes = size_t(pitch) * sizeof(QRgb);
    for (int j = 0; j < keta; ++j) {
        const quint8 segments = j < firstLit ? 0 : degitSegments(s[j - firstLit]);
        const QImage &block = font.cellBlock(back, unlit, lit, segments);
        for (int y = 0; y < height; ++y)
            std::memcpy(surface.scanLine(y) + size_t(j) * rowBytes, block.constScanLine(y), rowBytes);
    }
    return true;
}

} // namespace carnea
