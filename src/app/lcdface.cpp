#include "app/lcdface.h"

#include "core/base/colour.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QShortcut>
#include <QWindow>

#include <algorithm>

namespace carnea {
namespace {

using lcd::Part;
using lcd::Theme;

// Where things stand, in logical pixels at 1x.
constexpr QRect kNameRect{0, 0, 1000, 250};
constexpr QRect kClockRect{1000, 0, 280, 250};
constexpr QRect kIndicatorRect{0, 250, lcd::kWidth, 42};
constexpr QRect kGridRect{0, 292, lcd::kWidth, lcd::kHeight - 292};
constexpr int kMargin = 40;
constexpr int kCellWidth = (lcd::kWidth - 2 * kMargin) / lcd::kColumns; // 200
constexpr int kCellHeight = 83;
constexpr int kCellInset = 5;
constexpr int kBandHeight = 28;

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
        return {QColor(0xF4, 0xF6, 0xF8), QColor(0x14, 0x18, 0x20), QColor(0x5A, 0x64, 0x70),
                QColor(0x1F, 0x5F, 0xA8), Qt::white, QColor(0xFF, 0xFF, 0xFF), QColor(0xC6, 0x28, 0x28)};
    case Theme::Night:
        return {QColor(0x08, 0x12, 0x2A), QColor(0xDC, 0xE6, 0xF4), QColor(0x80, 0x90, 0xA8),
                QColor(0x2A, 0x4A, 0x7A), QColor(0xE8, 0xEE, 0xF8), QColor(0x10, 0x1E, 0x3C), QColor(0xE0, 0x50, 0x50)};
    case Theme::Dark:
        break;
    }
    return {QColor(0x0C, 0x0E, 0x10), QColor(0xF2, 0xF2, 0xF2), QColor(0x8A, 0x90, 0x96),
            QColor(0x1E, 0x7A, 0x3C), Qt::white, QColor(0x1A, 0x1E, 0x22), QColor(0xE8, 0x3A, 0x3A)};
}

QFont faceFont(const QString &language, qreal pixels, bool bold = false)
{
    QFont font(LcdFace::familyFor(language));
    font.setPixelSize(std::max(1, qRound(pixels)));
    font.setBold(bold);
    font.setHintingPreference(QFont::PreferNoHinting);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

// Text drawn with every digit in a slot of the widest digit's advance, so
// that numbers stand in columns whatever the face's own digits do. Aligned
// in rect by align (left, right or centre; vertically centred).
void drawTabular(QPainter &p, const QString &text, const QRectF &rect, Qt::Alignment align)
{
    const QFontMetricsF m(p.font());
    qreal slot = 0;
    for (char c = '0'; c <= '9'; ++c)
        slot = std::max(slot, m.horizontalAdvance(QLatin1Char(c)));
    qreal width = 0;
    for (QChar c : text)
        width += c.isDigit() ? slot : m.horizontalAdvance(c);
    qreal x = rect.left();
    if (align & Qt::AlignRight)
        x = rect.right() - width;
    else if (align & Qt::AlignHCenter)
        x = rect.center().x() - width / 2;
    const qreal baseline = rect.center().y() + (m.ascent() - m.descent()) / 2;
    for (QChar c : text) {
        const qreal advance = m.horizontalAdvance(c);
        const qreal w = c.isDigit() ? slot : advance;
        p.drawText(QPointF(x + (w - advance) / 2, baseline), QString(c));
        x += w;
    }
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
        font = faceFont(language, std::max(minPixels, maxPixels * rect.width() / width), bold);
        width = QFontMetricsF(font).horizontalAdvance(text);
    }
    const QFontMetricsF m(font);
    const qreal squeeze = width > rect.width() ? rect.width() / width : 1.0;
    p.save();
    p.setFont(font);
    p.translate(rect.left(), rect.bottom() - m.descent());
    p.scale(squeeze, 1.0);
    p.drawText(QPointF(0, 0), text);
    p.restore();
}

QColor optionColour(quint32 colour)
{
    return QColor::fromRgb(rgbFromColour(colour));
}

} // namespace

LcdFace::LcdFace(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("LcdFace"));
    setWindowTitle(QStringLiteral("カルネア - 液晶運賃表示器"));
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
    update(QRectF(origin() + r.topLeft() * s, r.size() * s).toAlignedRect());
}

qreal LcdFace::scale() const
{
    if (!m_fullScreen)
        return m_zoom;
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
        m_fullScreen = false;
        showNormal();
    }
    applyZoom();
    Q_EMIT zoomChanged(m_zoom);
}

void LcdFace::applyZoom()
{
    setFixedSize(lcd::kWidth * m_zoom, lcd::kHeight * m_zoom);
    update();
}

void LcdFace::setFullScreen(bool on, QScreen *screen)
{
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
    setMinimumSize(0, 0);
    setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    if (screen) {
        if (QWindow *w = windowHandle())
            w->setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    update();
}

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
    paintFace(p, QRectF(clip.topLeft() / s, clip.size() / s).toAlignedRect());
}

void LcdFace::paintFace(QPainter &p, const QRect &clip) const
{
    const lcd::Scene &s = m_scene;
    const Colours c = coloursOf(s.theme);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setClipRect(clip);
    p.fillRect(clip, c.background);
    if (s.mode == lcd::Scene::Mode::Empty)
        return;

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
        for (size_t i = 0; i < s.tickets.size() && i < size_t(lcd::kCellsPerPage); ++i) {
            const int col = int(i) % lcd::kColumns;
            const int row = int(i) / lcd::kColumns;
            const QRectF cell(kMargin + col * kCellWidth + kCellInset, kGridRect.top() + 4 + row * kCellHeight,
                              kCellWidth - 2 * kCellInset, kCellHeight - 2 * kCellInset);
            if (!clip.intersects(cell.toAlignedRect()))
                continue;
            p.setPen(Qt::NoPen);
            p.setBrush(c.cell);
            p.drawRoundedRect(cell, 6, 6);
            QPainterPath band;
            band.addRoundedRect(QRectF(cell.left(), cell.top(), cell.width(), kBandHeight + 6), 6, 6);
            QPainterPath bottom;
            bottom.addRect(QRectF(cell.left(), cell.top() + kBandHeight, cell.width(), 6));
            p.fillPath(band.subtracted(bottom), c.band);
            p.setPen(c.bandInk);
            p.setFont(numberFont);
            const lcd::Ticket &t = s.tickets[i];
            drawTabular(p, QString::number(t.number), QRectF(cell.left(), cell.top(), cell.width(), kBandHeight),
                        Qt::AlignHCenter);
            if (t.fare < 0)
                continue;
            const QRectF fareArea(cell.left() + 8, cell.top() + kBandHeight + 1, cell.width() - 16,
                                  cell.height() - kBandHeight - 2);
            p.setPen(c.ink);
            p.setFont(yenFont);
            const qreal yenWidth = QFontMetricsF(yenFont).horizontalAdvance(QStringLiteral("円"));
            p.drawText(QRectF(fareArea.right() - yenWidth, fareArea.top(), yenWidth, fareArea.height() - 6),
                       Qt::AlignRight | Qt::AlignBottom, QStringLiteral("円"));
            p.setFont(fareFont);
            drawTabular(p, QString::number(t.fare),
                        QRectF(fareArea.left(), fareArea.top(), fareArea.width() - yenWidth - 4, fareArea.height()),
                        Qt::AlignRight);
        }
    }
}

void LcdFace::closeEvent(QCloseEvent *event)
{
    event->ignore();
    Q_EMIT closeRequested();
}

} // namespace carnea
