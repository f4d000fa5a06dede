// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/lcdface.h"

#include "core/base/colour.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QStaticText>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace carnea {
namespace {

using lcd::Part;
using lcd::Theme;

// Where things stand, in logical pixels at 1x.
constexpr QRect kNameRect{0, 0, 1000, 250};
// This rectangle, the name's, the indicator's and the grid's tile the 1280 x 720 face without
// overlap, so a change in one part can be repainted without touching another. Moving an edge here
// means moving its neighbour's too.
constexpr QRect kClockRect{1000, 0, 280, 250};
constexpr QRect kIndicatorRect{0, 250, lcd::kWidth, 42};
// The 292 is the indicator's top plus its height (250 + 42), written out again, so the two lines
// change together.
constexpr QRect kGridRect{0, 292, lcd::kWidth, lcd::kHeight - 292};
constexpr int kMargin = 40;
constexpr int kCellWidth = (lcd::kWidth - 2 * kMargin) / lcd::kColumns; // 200
// Five rows of 83 below the 4 pixel gap in cellRect() take 419 of the grid's 428 pixels. A taller
// cell pushes the fifth row off the face.
constexpr int kCellHeight = 83;
// Taken off every side of a cell, so 200 x 83 leaves a field of 190 x 73 with 10 pixels between
// neighbours.
constexpr int kCellInset = 5;
constexpr int kBandHeight = 28;

// coloursOf() fills this by position, so a colour added or moved here must move in each of its
// lists as well.
struct Colours
{
    QColor background;
    QColor ink;
    QColor dim;
    QColor band;
    QColor bandInk;
    QColor cell;
    QColor lateNight;
};

Colours coloursOf(Theme theme)
{
    switch (theme) {
    case Theme::Day:
        return {QColor(0xF4, 0xF6, 0xF8),
                QColor(0x14, 0x18, 0x20),
                QColor(0x5A, 0x64, 0x70),
                QColor(0x1F, 0x5F, 0xA8),
                Qt::white,
                QColor(0xFF, 0xFF, 0xFF),
                QColor(0xC6, 0x28, 0x28)};
    case Theme::Night:
        return {QColor(0x08, 0x12, 0x2A), QColor(0xDC, 0xE6, 0xF4), QColor(0x80, 0x90, 0xA8), QColor(0x2A, 0x4A, 0x7A),
                QColor(0xE8, 0xEE, 0xF8), QColor(0x10, 0x1E, 0x3C), QColor(0xE0, 0x50, 0x50)};
    case Theme::Dark:
        // Dark leaves the switch for the return below it, which also serves a value outside the
        // enumeration.
        break;
    }
    return {QColor(0x0C, 0x0E, 0x10),
            QColor(0xF2, 0xF2, 0xF2),
            QColor(0x8A, 0x90, 0x96),
            QColor(0x1E, 0x7A, 0x3C),
            Qt::white,
            QColor(0x1A, 0x1E, 0x22),
            QColor(0xE8, 0x3A, 0x3A)};
}

QFont faceFont(const QString &language, qreal pixels, bool bold = false)
{
    // Made once a language, size and weight: looking a face up costs more
    // than painting with it.
    static QHash<QString, QFont> fonts;
    // Rounding keeps the cache small, as drawFitted() asks for fractional sizes: 84.6 and 85.2
    // share the 85 pixel font. The lower bound keeps the size valid for setPixelSize(), which
    // needs more than 0.
    const int px = std::max(1, qRound(pixels));
    const QString key = language + QLatin1Char('/') + QString::number(px) + (bold ? QStringLiteral("b") : QString());
    if (const auto it = fonts.constFind(key); it != fonts.cend())
        return *it;
    QFont font(LcdFace::familyFor(language));
    font.setPixelSize(px);
    font.setBold(bold);
    // Without hinting the advances grow evenly with the scale, so text measured at 1x still fits
    // its rectangle when the painter enlarges it.
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return *fonts.insert(key, font);
}

// The glyphs of the face's numbers (digits, "/", ":") in one font, with
// every digit given the advance of the widest, so that numbers stand in
// columns whatever the face's own digits do. Made once a font.
struct TabularFont
{
    QRawFont raw;
    QHash<char16_t, quint32> glyph;
    // Keyed by UTF-16 unit like glyph. The ten digits share one value, while "/" and ":" keep
    // their own.
    QHash<char16_t, qreal> advance;
    qreal ascent = 0;
    qreal descent = 0;
};

const TabularFont &tabularFont(const QFont &font)
{
    static QHash<QString, TabularFont> fonts;
    const QString key = font.key();
    if (const auto it = fonts.constFind(key); it != fonts.cend())
        return *it;
    TabularFont t;
    t.raw = QRawFont::fromFont(font);
    const QString chars = QStringLiteral("0123456789/:");
    // Each of these characters gives one glyph, so the position in chars also indexes glyphs and
    // advances. The digits must stay the first ten, as the loops below tell them by i < 10.
    const QList<quint32> glyphs = t.raw.glyphIndexesForString(chars);
    const QList<QPointF> advances = t.raw.advancesForGlyphIndexes(glyphs);
    qreal slot = 0;
    for (qsizetype i = 0; i < 10 && i < advances.size(); ++i)
        slot = std::max(slot, advances.at(i).x());
    for (qsizetype i = 0; i < chars.size() && i < glyphs.size(); ++i) {
        t.glyph.insert(chars.at(i).unicode(), glyphs.at(i));
        t.advance.insert(chars.at(i).unicode(), i < 10 ? slot : advances.at(i).x());
    }
    t.ascent = t.raw.ascent();
    t.descent = t.raw.descent();
    return *fonts.insert(key, t);
}

// Numbers ("170", "1/2", "9:05") of one font gathered into one glyph run,
// each aligned in its rectangle (left, right or centre; vertically
// centred), and drawn with one call.
class TabularRun
{
public:
    explicit TabularRun(const QFont &font)
        : m_font(tabularFont(font))
    {
    }

    // Measures the text first, then sets its glyphs from the left edge that the alignment gives.
    // With digits 14 wide and "/" 8 wide, "1/2" takes 36 and starts 36 before the right edge when
    // right-aligned. A character outside the table adds no width and no glyph. Text wider than the
    // rectangle is not cut.
    void add(const QString &text, const QRectF &rect, Qt::Alignment align)
    {
        qreal width = 0;
        for (QChar c : text)
            width += m_font.advance.value(c.unicode());
        qreal x = rect.left();
        if (align & Qt::AlignRight)
            x = rect.right() - width;
        else if (align & Qt::AlignHCenter)
            x = rect.center().x() - width / 2;
        // Puts the middle of ascent and descent on the rectangle's centre. With centre 64, ascent
        // 40 and descent 10 the baseline is 79, and the text spans 39 to 89.
        const qreal y = rect.center().y() + (m_font.ascent - m_font.descent) / 2;
        for (QChar c : text) {
            const auto g = m_font.glyph.constFind(c.unicode());
            if (g == m_font.glyph.cend())
                continue;
            m_glyphs.append(*g);
            m_positions.append(QPointF(x, y));
            x += m_font.advance.value(c.unicode());
        }
    }

    // The whole run takes the painter's pen colour at this moment, so numbers of different colours
    // need runs of their own. The positions are already absolute, hence the zero origin.
    void draw(QPainter &p) const
    {
        if (m_glyphs.isEmpty())
            return;
        QGlyphRun run;
        run.setRawFont(m_font.raw);
        run.setGlyphIndexes(m_glyphs);
        run.setPositions(m_positions);
        p.drawGlyphRun(QPointF(0, 0), run);
    }

private:
    const TabularFont &m_font;
    QList<quint32> m_glyphs;
    QList<QPointF> m_positions;
};

// Takes both font and colour from the painter, so the caller sets them first.
void drawTabular(QPainter &p, const QString &text, const QRectF &rect, Qt::Alignment align)
{
    TabularRun run(p.font());
    run.add(text, rect, align);
    run.draw(p);
}

// Glyphs larger than the painter caches (the stop name) drawn once a font,
// scale and colour into a picture, then only copied: a route's names share
// most of their characters, so a step paints the name from pictures.
struct GlyphPicture
{
    QImage image;
    QPoint offset; // of the picture's top left from the pen position
};

// drawFromPictures() and glyphPicture() both come here because a glyph index means something only
// in the font that gave it.
const QRawFont &rawFont(const QFont &font)
{
    static QHash<QString, QRawFont> fonts;
    const QString key = font.key();
    if (const auto it = fonts.constFind(key); it != fonts.cend())
        return *it;
    return *fonts.insert(key, QRawFont::fromFont(font));
}

// Scale and colour are part of the key, so a new zoom, squeeze or ink makes new pictures and never
// recolours or stretches old ones. The reference holds only until the next call, which may insert
// or clear; the caller draws it at once.
const GlyphPicture &glyphPicture(const QFont &font, quint32 glyph, qreal sx, qreal sy, QRgb colour)
{
    static QHash<QString, GlyphPicture> pictures;
    const QString key = QStringLiteral("%1|%2|%3|%4|%5").arg(font.key()).arg(glyph).arg(sx).arg(sy).arg(colour);
    if (const auto it = pictures.constFind(key); it != pictures.cend())
        return *it;
    // Pictures of sizes and colours no longer shown would otherwise pile up. Clearing comes before
    // the insert, so the new picture survives it.
    if (pictures.size() > 4000)
        pictures.clear();
    const QPainterPath path = QTransform::fromScale(sx, sy).map(rawFont(font).pathForGlyph(glyph));
    const QRectF bounds = path.boundingRect();
    GlyphPicture g;
    // Leaves a pixel of room on each side for smoothed edges. An outline from 2.3 to 30.6 gets
    // offset 1 and width 31 - 1 + 1 = 31. A space has an empty outline and becomes a 2 x 2
    // transparent picture.
    g.offset = QPoint(int(std::floor(bounds.left())) - 1, int(std::floor(bounds.top())) - 1);
    g.image =
        QImage(std::max(1, int(std::ceil(bounds.right())) - g.offset.x() + 1),
               std::max(1, int(std::ceil(bounds.bottom())) - g.offset.y() + 1), QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels until it is filled.
    g.image.fill(Qt::transparent);
    QPainter gp(&g.image);
    gp.setRenderHint(QPainter::Antialiasing);
    gp.translate(-g.offset);
    gp.fillPath(path, QColor::fromRgba(colour));
    gp.end();
    return *pictures.insert(key, g);
}

// Text in font from origin (the start of its baseline), narrowed by squeeze,
// from glyph pictures.
void drawFromPictures(QPainter &p, const QString &text, const QFont &font, QPointF origin, qreal squeeze)
{
    const QRawFont &raw = rawFont(font);
    const QList<quint32> glyphs = raw.glyphIndexesForString(text);
    const QList<QPointF> advances = raw.advancesForGlyphIndexes(glyphs);
    // Only the two scale factors are read from this, so the painter may be moved and scaled but
    // not rotated or sheared.
    const QTransform device = p.deviceTransform();
    const qreal sx = device.m11() * squeeze;
    const qreal sy = device.m22();
    const QRgb colour = p.pen().color().rgba();
    p.save();
    // The pictures are already at device scale; the painter's transform would enlarge them a
    // second time.
    p.resetTransform();
    qreal x = 0;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        // x adds up unrounded and unsqueezed, and only the final position is rounded, so rounding
        // errors do not build up along a long name.
        const QPointF at = device.map(QPointF(origin.x() + x * squeeze, origin.y()));
        const GlyphPicture &g = glyphPicture(font, glyphs.at(i), sx, sy, colour);
        p.drawImage(QPoint(qRound(at.x()), qRound(at.y())) + g.offset, g.image);
        x += i < advances.size() ? advances.at(i).x() : 0;
    }
    p.restore();
}

// Text at the largest size up to maxPixels that fits rect's width, no smaller
// than minPixels; what is still too wide is narrowed, never cut.
void drawFitted(QPainter &p, const QString &text, const QRectF &rect, const QString &language, qreal maxPixels,
                qreal minPixels, bool bold)
{
    if (text.isEmpty())
        return;
    QFont font = faceFont(language, maxPixels, bold);
    qreal width = QFontMetricsF(font).horizontalAdvance(text);
    if (width > rect.width()) {
        // For a 940 wide rectangle, 108 pixel text measuring 1200 goes to 84.6, rounded to 85.
        // Text measuring 2400 would need 42.3 and is held at a minimum of 56.
        font = faceFont(language, std::max(minPixels, maxPixels * rect.width() / width), bold);
        width = QFontMetricsF(font).horizontalAdvance(text);
    }
    const QFontMetricsF m(font);
    // Covers both what the minimum size left too wide and the little that rounding the size up can
    // add. At 56 pixels that 2400 wide text still measures about 1244 and is narrowed to about
    // 0.76.
    const qreal squeeze = width > rect.width() ? rect.width() / width : 1.0;
    // The text stands on the rectangle's bottom edge, so a name made smaller leaves its free space
    // above.
    const QPointF origin(rect.left(), rect.bottom() - m.descent());
    // Up to this size on the device the painter keeps glyphs itself.
    constexpr qreal kCachedGlyphPixels = 60;
    // The device size counts, not the logical one: the 46 pixel prefix goes through the painter at
    // 1x and through pictures at 2x.
    if (font.pixelSize() * p.deviceTransform().m22() > kCachedGlyphPixels) {
        drawFromPictures(p, text, font, origin, squeeze);
        return;
    }
    p.save();
    p.setFont(font);
    // Moving before scaling makes the squeeze work from the text's left end; the other way round
    // it would shift the start too.
    p.translate(origin);
    p.scale(squeeze, 1.0);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

// Cell i (0-based) of the page.
QRectF cellRect(int i)
{
    // Cells fill row by row. With six columns, cell 7 is column 1 of row 1: left 40 + 200 + 5 =
    // 245, top 292 + 4 + 83 = 379.
    const int col = i % lcd::kColumns;
    const int row = i / lcd::kColumns;
    return {qreal(kMargin + col * kCellWidth + kCellInset), qreal(kGridRect.top() + 4 + row * kCellHeight),
            qreal(kCellWidth - 2 * kCellInset), qreal(kCellHeight - 2 * kCellInset)};
}

// A cell without its texts: its field, its band with rounded top corners.
void drawCellBackground(QPainter &p, const QRectF &cell, const Colours &c)
{
    // The caller must have set Qt::NoPen, or each rounded rectangle gets an outline.
    p.setBrush(c.cell);
    p.drawRoundedRect(cell, 6, 6);
    p.setBrush(c.band);
    p.drawRoundedRect(QRectF(cell.left(), cell.top(), cell.width(), kBandHeight + 6), 6, 6);
    // The band was drawn 6 pixels too tall with all its corners round; painting over those 6 hides
    // the lower corners and leaves a straight edge at 28.
    p.fillRect(QRectF(cell.left(), cell.top() + kBandHeight, cell.width(), 6), c.cell);
}

QColor optionColour(quint32 colour) { return QColor::fromRgb(rgbFromColour(colour)); }

} // namespace

LcdFace::LcdFace(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LcdFace"));
    setWindowTitle(QStringLiteral("カルネア - 液晶運賃表示器"));
    // Qt no longer clears the window before painting, so paintFace() has to fill its whole clip
    // and paintEvent() the borders in full screen.
    setAttribute(Qt::WA_OpaquePaintEvent);
    for (int z = 1; z <= kMaxZoom; ++z) {
        auto *key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + z)), this);
        connect(key, &QShortcut::activated, this, [this, z] { setZoom(z); });
    }
    auto *full = new QShortcut(QKeySequence(Qt::Key_F11), this);
    connect(full, &QShortcut::activated, this, [this] { setFullScreen(!m_fullScreen); });
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(leave, &QShortcut::activated, this, [this] {
        if (m_fullScreen)
            setFullScreen(false);
    });
    applyZoom();
}

QString LcdFace::familyFor(const QString &language)
{
    // Noto Sans CJK has the four scripts in one design; IPA Gothic is the
    // Japanese face every installation has.
    static const QStringList families = QFontDatabase::families();
    // Japanese and English both use this family. The installed families are read once, so a font
    // added while the program runs is not noticed.
    QString noto = QStringLiteral("Noto Sans CJK JP");
    if (language == u"zh-Hans")
        noto = QStringLiteral("Noto Sans CJK SC");
    else if (language == u"ko")
        noto = QStringLiteral("Noto Sans CJK KR");
    if (families.contains(noto))
        return noto;
    return QStringLiteral("IPAPGothic");
}

void LcdFace::setScene(const lcd::Scene &scene)
{
    const lcd::Parts parts = lcd::changedParts(m_scene, scene);
    if (!parts)
        return;
    // Stored before any update() below, since that only schedules a paint, and the paint reads
    // m_scene when it comes.
    m_scene = scene;
    if (parts == lcd::Parts(Part::All)) {
        update();
        return;
    }
    for (Part part : {Part::Name, Part::Grid, Part::Indicator, Part::Clock}) {
        if (parts & part)
            updatePart(part);
    }
}

QRect LcdFace::partRect(Part part)
{
    switch (part) {
    case Part::Name:
        return kNameRect;
    case Part::Grid:
        return kGridRect;
    case Part::Indicator:
        return kIndicatorRect;
    case Part::Clock:
        return kClockRect;
    case Part::All:
        break;
    }
    return QRect(0, 0, lcd::kWidth, lcd::kHeight);
}

void LcdFace::updatePart(Part part)
{
    const QRectF r = partRect(part);
    const qreal s = scale();
    // Rounds outward, so at a fractional scale the pixels a part only half covers are repainted
    // too.
    update(QRectF(origin() + r.topLeft() * s, r.size() * s).toAlignedRect());
}

qreal LcdFace::scale() const
{
    if (!m_fullScreen)
        return m_zoom;
    // The smaller ratio keeps the whole face visible: 1920 x 1200 gives min(1.5, 1.67) = 1.5, and
    // origin() then leaves 60 pixels above and below.
    return std::min(width() / qreal(lcd::kWidth), height() / qreal(lcd::kHeight));
}

QPointF LcdFace::origin() const
{
    if (!m_fullScreen)
        return {0, 0};
    const qreal s = scale();
    return {(width() - lcd::kWidth * s) / 2, (height() - lcd::kHeight * s) / 2};
}

void LcdFace::setZoom(int zoom)
{
    m_zoom = std::clamp(zoom, 1, kMaxZoom);
    if (m_fullScreen) {
        // Cleared before showNormal(), so that scale() and origin() already answer for the zoom in
        // any paint it causes.
        m_fullScreen = false;
        showNormal();
    }
    applyZoom();
    Q_EMIT zoomChanged(m_zoom);
}

void LcdFace::applyZoom()
{
    // Fixes minimum and maximum size alike, which is why setFullScreen() has to lift both.
    // update() follows because a size that did not change brings no repaint.
    setFixedSize(lcd::kWidth * m_zoom, lcd::kHeight * m_zoom);
    update();
}

void LcdFace::setFullScreen(bool on, QScreen *screen)
{
    // A call for the state already held does nothing, so a face in full screen is not moved to
    // another screen this way.
    if (on == m_fullScreen)
        return;
    m_fullScreen = on;
    if (!on) {
        showNormal();
        applyZoom();
        return;
    }
    if (!screen)
        screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    // Must come before the geometry is set, as the fixed size of the zoom would hold the window at
    // that size. m_zoom is kept for the way back.
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (screen) {
        // There is no window handle until the native window exists; then the geometry alone places
        // the face.
        if (QWindow *w = windowHandle())
            w->setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    update();
}

// Independent of zoom and full screen, but it shares the grid background kept in m_grid, so at
// another scale the next paint on screen builds that again.
QImage LcdFace::picture() const
{
    QImage image(lcd::kWidth, lcd::kHeight, QImage::Format_RGB32);
    QPainter p(&image);
    paintFace(p, QRect(0, 0, lcd::kWidth, lcd::kHeight));
    return image;
}

void LcdFace::paintEvent(QPaintEvent *event)
{
    QPainter p(this);
    if (m_fullScreen)
        p.fillRect(rect(), Qt::black);
    const qreal s = scale();
    const QPointF o = origin();
    p.translate(o);
    p.scale(s, s);
    const QRectF clip = QRectF(event->rect()).translated(-o);
    // The inverse of updatePart(): at 2x a dirty area of 0, 500, 2560 x 84 becomes 0, 250, 1280 x
    // 42, the indicator's rectangle.
    paintFace(p, QRectF(clip.topLeft() / s, clip.size() / s).toAlignedRect());
}

void LcdFace::paintFace(QPainter &p, const QRect &clip) const
{
    const lcd::Scene &s = m_scene;
    const Colours c = coloursOf(s.theme);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    // A block below draws its part whole as soon as the clip touches it; this keeps the rest of
    // the part as it was.
    p.setClipRect(clip);
    p.fillRect(clip, c.background);
    if (s.mode == lcd::Scene::Mode::Empty)
        return;

    // The scene's own name and prefix colours are passed over in the Day theme, which uses its
    // dark inks on the light ground.
    const bool day = s.theme == Theme::Day;
    const QColor nameInk = day ? c.ink : optionColour(s.nameColour);
    const QColor prefixInk = day ? c.dim : optionColour(s.prefixColour);

    // The name band: the prefix, the reading above the name, the name.
    if (clip.intersects(kNameRect)) {
        if (s.mode == lcd::Scene::Mode::RouteSetting) {
            p.setPen(nameInk);
            drawFitted(p, QStringLiteral("系統設定"), QRectF(kMargin, 132, 950, 112), QString(), 104, 40, true);
        } else {
            p.setPen(prefixInk);
            drawFitted(p, s.prefix, QRectF(kMargin, 18, 900, 62), s.language, 46, 20, true);
            p.setPen(c.dim);
            drawFitted(p, s.reading, QRectF(kMargin + 4, 88, 940, 40), QString(), 32, 14, false);
            p.setPen(nameInk);
            drawFitted(p, s.name, QRectF(kMargin, 128, 940, 116), s.language, 108, 56, true);
        }
    }

    // The clock.
    if (clip.intersects(kClockRect)) {
        p.setPen(c.ink);
        p.setFont(faceFont(QStringLiteral("en"), 60, true));
        drawTabular(p, s.clock, QRectF(kClockRect.left(), 24, kClockRect.width() - kMargin, 80), Qt::AlignRight);
    }
    // Route setting shows only the name band and the clock; the captions and cells need a stop.
    if (s.mode != lcd::Scene::Mode::Stop)
        return;

    // The caption, the late-night mark and the page indicator.
    if (clip.intersects(kIndicatorRect)) {
        const QRectF band = kIndicatorRect;
        p.setPen(QPen(c.dim, 2));
        p.drawLine(QPointF(kMargin, band.top() + 2), QPointF(lcd::kWidth - kMargin, band.top() + 2));
        p.setFont(faceFont(QString(), 22));
        p.drawText(QRectF(kMargin, band.top() + 6, 600, band.height() - 8), Qt::AlignLeft | Qt::AlignVCenter,
                   QStringLiteral("整理券番号　運賃（円）"));
        // The right edge still free. The page box takes 1150 to 1240 and moves it to 1136, so the
        // late-night box stands at 1046 to 1136, or in the page box's place when there is one
        // page.
        qreal right = lcd::kWidth - kMargin;
        if (s.pages > 1) {
            const QRectF box(right - 90, band.top() + 8, 90, band.height() - 12);
            p.setPen(Qt::NoPen);
            p.setBrush(c.band);
            p.drawRoundedRect(box, 6, 6);
            p.setPen(c.bandInk);
            p.setFont(faceFont(QStringLiteral("en"), 24, true));
            drawTabular(p, QStringLiteral("%1/%2").arg(s.page + 1).arg(s.pages), box, Qt::AlignHCenter);
            right = box.left() - 14;
        }
        if (s.lateNight) {
            const QRectF box(right - 90, band.top() + 8, 90, band.height() - 12);
            p.setPen(Qt::NoPen);
            p.setBrush(c.lateNight);
            p.drawRoundedRect(box, 6, 6);
            p.setPen(Qt::white);
            p.setFont(faceFont(QString(), 24, true));
            p.drawText(box, Qt::AlignCenter, QStringLiteral("深夜"));
        }
    }

    // The cells: the number on its band, the fare under it.
    if (clip.intersects(kGridRect)) {
        const QFont numberFont = faceFont(QStringLiteral("en"), 24, true);
        const QFont fareFont = faceFont(QStringLiteral("en"), 40, true);
        const QFont yenFont = faceFont(QString(), 20, true);
        // Laid out once, at the first grid painted. That holds because yenFont has the same
        // family, size and weight in every call.
        static const QStaticText yen = [&yenFont] {
            QStaticText t(QStringLiteral("円"));
            t.prepare(QTransform(), yenFont);
            return t;
        }();
        const qreal yenWidth = yen.size().width();
        // The cells without their texts, drawn once a theme, cell count and
        // scale.
        const qreal scale = p.deviceTransform().m11();
        const int count = std::min(int(s.tickets.size()), lcd::kCellsPerPage);
        // One background is kept, and any of these four changing rebuilds it. A step between stops
        // with equally many cells only copies it. A new input to drawCellBackground() needs its
        // own check here.
        if (m_grid.image.isNull() || m_grid.theme != s.theme || m_grid.count != count || m_grid.scale != scale) {
            m_grid.image = QImage((QSizeF(kGridRect.size()) * scale).toSize(), QImage::Format_ARGB32_Premultiplied);
            m_grid.image.fill(c.background);
            QPainter g(&m_grid.image);
            g.setRenderHint(QPainter::Antialiasing);
            g.scale(scale, scale);
            // The cells come in face coordinates, and the picture's first row is the grid's top.
            g.translate(0, -kGridRect.top());
            g.setPen(Qt::NoPen);
            for (int i = 0; i < count; ++i)
                drawCellBackground(g, cellRect(i), c);
            m_grid.theme = s.theme;
            m_grid.count = count;
            m_grid.scale = scale;
        }
        {
            // Taken before the reset, to find where the grid's corner falls on the device; the
            // picture is then copied without scaling.
            const QTransform t = p.transform();
            p.save();
            p.resetTransform();
            p.drawImage(t.map(QPointF(kGridRect.topLeft())), m_grid.image);
            p.restore();
        }
        // Every number of one kind in one run: the ticket numbers, the fares,
        // the yen marks.
        TabularRun numbers(numberFont);
        TabularRun fares(fareFont);
        QList<QPointF> yenAt;
        for (size_t i = 0; i < s.tickets.size() && i < size_t(lcd::kCellsPerPage); ++i) {
            const QRectF cell = cellRect(int(i));
            if (!clip.intersects(cell.toAlignedRect()))
                continue;
            const lcd::Ticket &t = s.tickets[i];
            numbers.add(QString::number(t.number), QRectF(cell.left(), cell.top(), cell.width(), kBandHeight),
                        Qt::AlignHCenter);
            // A negative fare leaves the cell with its number alone, without fare or yen mark.
            if (t.fare < 0)
                continue;
            // For the first cell, at 45, 296, this is 53, 325 and 174 x 43. With a yen mark 20
            // wide the mark starts at 207 and the fare ends at 203.
            const QRectF fareArea(cell.left() + 8, cell.top() + kBandHeight + 1, cell.width() - 16,
                                  cell.height() - kBandHeight - 2);
            yenAt.append(QPointF(fareArea.right() - yenWidth, fareArea.bottom() - yen.size().height() - 4));
            fares.add(QString::number(t.fare),
                      QRectF(fareArea.left(), fareArea.top(), fareArea.width() - yenWidth - 4, fareArea.height()),
                      Qt::AlignRight);
        }
        // Texts come after the background copy, which would cover them, and each run is drawn
        // under its own pen.
        p.setPen(c.bandInk);
        numbers.draw(p);
        p.setPen(c.ink);
        fares.draw(p);
        p.setFont(yenFont);
        for (const QPointF &at : yenAt)
            p.drawStaticText(at, yen);
    }
}

void LcdFace::closeEvent(QCloseEvent *event)
{
    // An accepted close would hide the face right here; ignored, it stays until a receiver of the
    // signal puts it away.
    event->ignore();
    Q_EMIT closeRequested();
}

} // namespace carnea
