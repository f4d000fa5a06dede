// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/chimeictl_c2.h"

#include "core/display/spokentext.h"

#include "core/base/clock.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScreen>

#include <cmath>

namespace carnea {
namespace {

// Draws a stop name as dots into one off-screen image and slides the widget holding that image to
// the left inside a clipping panel. SetChimei lays the name out, sizes the image, draws prefix and
// pieces, and then starts or ends the scroll. The scroll is a small state machine whose position
// follows from clock time, not from the number of timer ticks: the timer, or the signal of a
// virtual clock, only asks advanceScroll to catch up. Most setters just store a value for the next
// drawing or step, and the layout data saves and restores these values.
const QString kKeyBackColor = QStringLiteral("BackColor");
const QString kKeyForeColor = QStringLiteral("ForeColor");
const QString kKeySpeed = QStringLiteral("Speed");
const QString kKeyScrollStartWait = QStringLiteral("ScrollStartWait");
const QString kKeyMode = QStringLiteral("Mode");
const QString kKeyAppearance = QStringLiteral("Appearance");
const QString kKeyFontMode = QStringLiteral("FontMode");
const QString kKeyFontBold = QStringLiteral("FontBold");
const QString kKeyTsugiwaMode = QStringLiteral("TsugiwaMode");
const QString kKeyTsugiwaColor = QStringLiteral("TsugiwaColor");
const QString kKeyTsugiwaFontMode = QStringLiteral("TsugiwaFontMode");
const QString kKeyTsugiwaBold = QStringLiteral("TsugiwaBold");

// Both values share one type parameter, so a caller must pass a value and a default of exactly the
// same type or the template does not compile.
template<typename T> void putIfChanged(QVariantMap &data, const QString &key, T value, T fallback)
{
    if (value != fallback)
        data.insert(key, QVariant::fromValue(value));
}

// Reads through 64 bits so that a colour using all 32 bits arrives without a change of sign. A
// value that does not convert counts as missing: the text "12" gives 12, the text "abc" gives the
// fallback.
qint64 readInteger(const QVariantMap &data, const QString &key, qint64 fallback)
{
    const auto it = data.constFind(key);
    if (it == data.constEnd())
        return fallback;
    bool ok = false;
    const qint64 value = it->toLongLong(&ok);
    return ok ? value : fallback;
}

bool readBool(const QVariantMap &data, const QString &key, bool fallback)
{
    const auto it = data.constFind(key);
    return it == data.constEnd() ? fallback : it->toBool();
}

} // namespace

// Picture2: the visible panel in the back colour; it clips the strip.
class ChimeiCtl_C2::Frame : public QWidget
{
public:
    explicit Frame(QWidget *parent)
        : QWidget(parent)
    {
        setObjectName(QStringLiteral("Picture2"));
        // Qt no longer clears the background for this widget, so paintEvent has to cover the whole
        // exposed area.
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

    quint32 backColor = kDefaultBackColor;
    // Kept for the border look; the frame is drawn without a border.
    qint16 appearance = kDefaultAppearance;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QPainter p(this);
        p.fillRect(event->rect(), QColor(rgbFromColour(backColor)));
    }
};

// Picture1: the strip with the persistent dot image of the whole name.
class ChimeiCtl_C2::Strip : public QWidget
{
public:
    explicit Strip(QWidget *parent)
        : QWidget(parent)
        , image(kWidth, kHeight, QImage::Format_RGB32)
    {
        setObjectName(QStringLiteral("Picture1"));
        setAttribute(Qt::WA_OpaquePaintEvent);
        // Filled here in the body because the image is made before backColor has its value, and a
        // new QImage holds undefined pixels.
        image.fill(rgbFromColour(backColor));
    }

    // Erases the image to the back colour.
    void clear() { image.fill(rgbFromColour(backColor)); }

    // A change of width replaces the image and loses what was drawn, so the width must be settled
    // before any dots go in. With the same width the old pixels stay.
    void setStripWidth(int width)
    {
        if (width != image.width()) {
            image = QImage(width, kHeight, QImage::Format_RGB32);
            clear();
        }
        resize(width, kHeight);
    }

    QImage image;
    quint32 backColor = kDefaultBackColor;
    quint32 foreColor = kInitialForeColor;

protected:
    void paintEvent(QPaintEvent *event) override
    {
        // Only the part the frame lets through, whatever the name's length.
        QPainter p(this);
        const QRect r = event->rect();
        // Image and widget have the same size, so one rectangle serves as both source and target.
        p.drawImage(r.topLeft(), image, r);
    }
};

// The strip is created as a child of the frame, which relies on m_frame being declared before
// m_strip. Qt's parent ownership deletes both.
ChimeiCtl_C2::ChimeiCtl_C2(QWidget *parent)
    : QWidget(parent)
    , m_frame(new Frame(this))
    , m_strip(new Strip(m_frame))
{
    setObjectName(QStringLiteral("ChimeiCtl_C2"));
    setFixedSize(kWidth, kHeight);
    m_frame->setGeometry(0, 0, kWidth, kFrameHeight);
    // The strip covers the rows -1 to 54 of the frame while the control shows 0 to 55, so the
    // strip's first row is hidden and the last visible row is the frame's own. That row is why the
    // frame has to carry the same back colour.
    m_strip->setGeometry(0, kStripTop, kWidth, kHeight);
    // The frame takes the strip's back colour.
    m_frame->backColor = m_strip->backColor;

    // Qt's default coarse timers may be off by some five per cent, which would show as uneven
    // movement.
    m_frameTimer.setTimerType(Qt::PreciseTimer);
    connect(&m_frameTimer, &QTimer::timeout, this, [this] { advanceScroll(Clock::instance().nowMs()); });
}

ChimeiCtl_C2::~ChimeiCtl_C2() = default;

quint32 ChimeiCtl_C2::BackColor() const { return m_strip->backColor; }

// Erases the dots as well: a name on display is gone until SetChimei draws it again.
void ChimeiCtl_C2::setBackColor(quint32 colour)
{
    m_strip->backColor = colour;
    m_strip->clear();
    m_frame->backColor = colour;
    m_frame->update();
    m_strip->update();
}

quint32 ChimeiCtl_C2::ForeColor() const { return m_strip->foreColor; }

void ChimeiCtl_C2::setForeColor(quint32 colour)
{
    // Dots already drawn keep their colour.
    m_strip->foreColor = colour;
}

void ChimeiCtl_C2::Refresh() { m_strip->update(); }

void ChimeiCtl_C2::setSpeed(qint16 speed) { m_speed = speed; }

// Read when a pause begins, so a pause already running keeps its end.
void ChimeiCtl_C2::setScrollStartWait(qint32 ms) { m_scrollStartWait = ms; }

// Changes the image only. A caller outside SetChimei needs Refresh to bring the dots to the
// screen.
void ChimeiCtl_C2::DrawDot54(qint32 X, qint32 Y, const QString &strText)
{
    m_renderer.DrawDot54(m_strip->image, X, Y, strText, m_strip->foreColor, m_fontMode, m_fontBold);
}

// Replaces the name in a fixed order: blank the strip, size it for the layout, draw, then decide
// about the scroll. The strip is put back to x 0, so a new name starts from its beginning even in
// the middle of a pass.
void ChimeiCtl_C2::SetChimei(const QString &strText)
{
    clearStrip();
    m_frame->backColor = m_strip->backColor;
    m_frame->update();
    // Read as shown: with the prefix when it is drawn.
    if (const QString name = spokenStopName(strText, m_tsugiwaMode != 0); name != accessibleName())
        setAccessibleName(name);

    // The empty text blanks the strip; a running scroll goes on moving it.
    if (strText.isEmpty())
        return;

    setStripGeometry(0, kWidth);
    const ChimeiPieces pieces = chimeiPieces(strText);
    const ChimeiLayout layout = chimeiLayout(pieces, m_tsugiwaMode != 0);
    // Must come before the drawing, since a new width swaps the image for a blank one.
    setStripGeometry(0, layout.stripWidth);

    if (m_tsugiwaMode != 0)
        DrawTsugiwa();
    const auto lastPiece = static_cast<qint32>(pieces.pieces.size());
    for (qint32 i = 1; i <= layout.count; ++i) {
        // Pieces past the end of the name are empty and draw nothing.
        const QString piece = i <= lastPiece ? pieces.pieces.at(i - 1) : QString();
        DrawDot54(layout.cellX(i), 0, piece);
    }
    m_strip->update();

    // Only a layout that scrolls clears the stop flag. A name that fits ends an earlier scroll at
    // once instead of waiting for the next tick.
    m_scrollStop = true;
    if (layout.scrolls()) {
        m_scrollStop = false;
        startScroll();
    } else if (isScrolling()) {
        endScroll();
    }
}

void ChimeiCtl_C2::setMode(qint16 mode) { m_mode = mode; }

qint16 ChimeiCtl_C2::Appearance() const { return m_frame->appearance; }

void ChimeiCtl_C2::setAppearance(qint16 appearance) { m_frame->appearance = appearance; }

void ChimeiCtl_C2::setFontMode(qint16 fontMode) { m_fontMode = fontMode; }

void ChimeiCtl_C2::setFontBold(bool bold)
{
    m_fontBold = bold;
    m_renderer.glyphSquare().setBold(bold);
}

// Modes outside 0 to 2 become 0, which means no prefix: 3 and -1 both give 0, while 2 stays.
void ChimeiCtl_C2::setTsugiwaMode(qint16 mode) { m_tsugiwaMode = mode < 0 || mode > 2 ? qint16(0) : mode; }

void ChimeiCtl_C2::setTsugiwaColor(quint32 colour) { m_tsugiwaColor = colour; }

void ChimeiCtl_C2::DrawTsugiwa()
{
    m_renderer.DrawTsugiwa(m_strip->image, m_tsugiwaMode, m_tsugiwaColor, m_tsugiwaFontMode, m_tsugiwaBold);
}

void ChimeiCtl_C2::setTsugiwaFontMode(qint16 fontMode) { m_tsugiwaFontMode = fontMode; }

void ChimeiCtl_C2::setTsugiwaBold(bool bold) { m_tsugiwaBold = bold; }

QVariantMap ChimeiCtl_C2::layoutData() const
{
    QVariantMap data;
    putIfChanged(data, kKeyBackColor, BackColor(), kDefaultBackColor);
    // A new control starts with kInitialForeColor, not with this default, so its fore colour is
    // written even if nobody has set it.
    putIfChanged(data, kKeyForeColor, ForeColor(), kDefaultForeColor);
    putIfChanged(data, kKeySpeed, m_speed, kDefaultSpeed);
    putIfChanged(data, kKeyScrollStartWait, m_scrollStartWait, kDefaultScrollStartWait);
    putIfChanged(data, kKeyMode, m_mode, kDefaultMode);
    putIfChanged(data, kKeyAppearance, Appearance(), kDefaultAppearance);
    putIfChanged(data, kKeyFontMode, m_fontMode, kDefaultFontMode);
    putIfChanged(data, kKeyFontBold, m_fontBold, kDefaultFontBold);
    putIfChanged(data, kKeyTsugiwaMode, m_tsugiwaMode, kDefaultTsugiwaMode);
    putIfChanged(data, kKeyTsugiwaColor, m_tsugiwaColor, kDefaultTsugiwaColor);
    putIfChanged(data, kKeyTsugiwaFontMode, m_tsugiwaFontMode, kDefaultTsugiwaFontMode);
    putIfChanged(data, kKeyTsugiwaBold, m_tsugiwaBold, kDefaultTsugiwaBold);
    return data;
}

void ChimeiCtl_C2::setLayoutData(const QVariantMap &data)
{
    const auto colour = [&](const QString &key, quint32 fallback) {
        return static_cast<quint32>(readInteger(data, key, fallback));
    };
    const auto int16 = [&](const QString &key, qint16 fallback) {
        return static_cast<qint16>(readInteger(data, key, fallback));
    };
    // Goes through the setter so that strip, frame and image change together, which also blanks a
    // name being shown.
    setBackColor(colour(kKeyBackColor, kDefaultBackColor));
    setForeColor(colour(kKeyForeColor, kDefaultForeColor));
    setAppearance(int16(kKeyAppearance, kDefaultAppearance));
    m_speed = int16(kKeySpeed, kDefaultSpeed);
    m_scrollStartWait = static_cast<qint32>(readInteger(data, kKeyScrollStartWait, kDefaultScrollStartWait));
    m_mode = int16(kKeyMode, kDefaultMode);
    m_fontMode = int16(kKeyFontMode, kDefaultFontMode);
    m_fontBold = readBool(data, kKeyFontBold, kDefaultFontBold);
    // The setter brings a stored mode that is out of range back to 0.
    setTsugiwaMode(int16(kKeyTsugiwaMode, kDefaultTsugiwaMode));
    m_tsugiwaColor = colour(kKeyTsugiwaColor, kDefaultTsugiwaColor);
    m_tsugiwaFontMode = int16(kKeyTsugiwaFontMode, kDefaultTsugiwaFontMode);
    m_tsugiwaBold = readBool(data, kKeyTsugiwaBold, kDefaultTsugiwaBold);
}

QWidget *ChimeiCtl_C2::picture1() const { return m_strip; }

QWidget *ChimeiCtl_C2::picture2() const { return m_frame; }

const QImage &ChimeiCtl_C2::stripImage() const { return m_strip->image; }

void ChimeiCtl_C2::clearStrip()
{
    m_strip->clear();
    m_strip->update();
}

void ChimeiCtl_C2::setStripGeometry(int x, int width)
{
    m_strip->setStripWidth(width);
    m_strip->move(x, kStripTop);
}

// The scroll. A pass starts with the strip at x 0 and a pause of
// ScrollStartWait; then every step (one per millisecond of clock time)
// moves it Speed / 200 pixels to the left, until its right edge has gone a
// whole panel width past the panel's left edge. The strip then stands at x 0
// again and the next pass begins with its pause.

void ChimeiCtl_C2::startScroll()
{
    Clock &clock = Clock::instance();
    // Connects only when the clock object has changed. Otherwise each scrolling name would add
    // another connection, and one advance of the clock would be handled several times.
    if (m_clock != &clock) {
        disconnect(m_clockConnection);
        m_clock = &clock;
        if (clock.isVirtual())
            m_clockConnection = connect(&clock, &Clock::advanced, this, &ChimeiCtl_C2::onClockAdvanced);
    }
    m_scroll = ScrollState{};
    m_scroll.phase = ScrollPhase::Pause;
    // A negative wait counts as none.
    m_scroll.pauseEnd = clock.nowMs() + qMax<qint32>(0, m_scrollStartWait);
    m_strip->update();
    m_frame->update();
    scheduleTick();
}

void ChimeiCtl_C2::endScroll()
{
    m_scroll = ScrollState{};
    m_frameTimer.stop();
    m_strip->move(0, kStripTop);
}

void ChimeiCtl_C2::onClockAdvanced(qint64 nowMs)
{
    if (isScrolling())
        advanceScroll(nowMs);
}

// Brings the scroll up to nowMs however much time has passed, running through several pauses and
// passes if need be, and moves the widget once at the end. With Speed 5 the strip first shifts
// after 20 steps, when 100 / 200 rounds to 1. A strip 540 wide ends its pass at x -972, reached at
// a travel of 194300, after 38860 steps.
void ChimeiCtl_C2::advanceScroll(qint64 nowMs)
{
    if (m_scrollStop) {
        endScroll();
        return;
    }
    int left = m_strip->x();
    while (m_scroll.phase != ScrollPhase::Idle) {
        if (m_scroll.phase == ScrollPhase::Pause) {
            if (nowMs < m_scroll.pauseEnd)
                break;
            // Speed 0 becomes 1 only after the first pause of a scroll, and the property itself
            // changes, so Speed() reports 1 from then on.
            if (m_scroll.firstPause) {
                m_scroll.firstPause = false;
                if (m_speed == 0)
                    m_speed = 1;
            }
            m_scroll.phase = ScrollPhase::Moving;
            // Steps count from the planned end of the pause, not from now, so a late wake-up loses
            // no time: woken 10 ms late, the loop below takes ten steps.
            m_scroll.lastStep = m_scroll.pauseEnd;
            m_scroll.travel = 0;
            left = 0;
        }
        bool passOver = false;
        while (m_scroll.lastStep < nowMs) {
            ++m_scroll.lastStep;
            // Speed is read anew at every step.
            m_scroll.travel += m_speed;
            // Computed from the whole travel rather than added up per step, so rounding errors do
            // not accumulate.
            left = static_cast<int>(-std::lround(static_cast<double>(m_scroll.travel) / 200.0));
            if (left + m_strip->width() <= -kWidth) {
                passOver = true;
                break;
            }
        }
        if (!passOver)
            break;
        // The name stands at its start again for the next pause.
        left = 0;
        m_scroll.phase = ScrollPhase::Pause;
        // Based on the step that ended the pass, so that a late tick does not lengthen the cycle.
        m_scroll.pauseEnd = m_scroll.lastStep + qMax<qint32>(0, m_scrollStartWait);
    }
    if (left != m_strip->x())
        m_strip->move(left, kStripTop);
    scheduleTick();
}

// Picks the next wake-up from the phase. A virtual clock needs no timer because its advanced
// signal drives the scroll, and a clock that has been destroyed reads as null here and stops the
// timer.
void ChimeiCtl_C2::scheduleTick()
{
    if (m_scroll.phase == ScrollPhase::Idle || !m_clock || m_clock->isVirtual()) {
        m_frameTimer.stop();
        return;
    }
    if (m_scroll.phase == ScrollPhase::Pause) {
        // Nothing moves in a pause: wake once at its end.
        const qint64 wait = m_scroll.pauseEnd - m_clock->nowMs();
        m_frameTimer.setSingleShot(true);
        // Waking too early does no harm: advanceScroll finds the pause still running and schedules
        // again.
        m_frameTimer.start(static_cast<int>(qBound(qint64(0), wait, qint64(INT_MAX))));
        return;
    }
    // Moving: a steady tick at the screen's frame rate; each tick takes as
    // many steps as the clock says have passed.
    if (m_frameTimer.isActive() && !m_frameTimer.isSingleShot())
        return;
    const QScreen *s = screen();
    // Without a usable refresh rate 60 Hz is assumed, giving 1000 / 60, rounded to 17 ms. The rate
    // is read when the moving timer starts, so another screen counts from the next pass.
    const qreal rate = s && s->refreshRate() > 1 ? s->refreshRate() : 60.0;
    m_frameTimer.setSingleShot(false);
    m_frameTimer.start(qMax(1, static_cast<int>(std::lround(1000.0 / rate))));
}

} // namespace carnea
