// SPDX-License-Identifier: GPL-3.0-or-later
// The stop-name display of the board: a 432 x 56 panel on which the name of
// the next stop stands as dots, eight full-width characters wide, after the
// prefix "次は" when TsugiwaMode asks for it. A name too long for the panel
// scrolls to the left, pauses and starts again until another name is shown.
//
// Three pictures make it up: the frame Picture2 (432 x 58, clips), the strip
// Picture1 (a child of the frame at y -1 that holds the dot image of the whole
// name and moves inside the frame) and the glyph square Picture3 (never
// shown, see dotrenderer.h).
//
// The scroll runs from the clock (core/base/clock.h) at a fixed 1000 steps per
// second, drawn at the screen's frame rate; each step moves the strip by
// Speed / 200 pixels. SetChimei returns at once.
#pragma once

#include "controls/dotrenderer.h"
#include "core/display/chimeilayout.h"

#include <QMetaObject>
#include <QPointer>
#include <QTimer>
#include <QVariantMap>
#include <QWidget>

namespace carnea {

class Clock;

class ChimeiCtl_C2 : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(quint32 BackColor READ BackColor WRITE setBackColor)
    Q_PROPERTY(quint32 ForeColor READ ForeColor WRITE setForeColor)
    Q_PROPERTY(qint16 Speed READ Speed WRITE setSpeed)
    Q_PROPERTY(qint32 ScrollStartWait READ ScrollStartWait WRITE setScrollStartWait)
    Q_PROPERTY(qint16 Mode READ Mode WRITE setMode)
    Q_PROPERTY(qint16 Appearance READ Appearance WRITE setAppearance)
    Q_PROPERTY(qint16 FontMode READ FontMode WRITE setFontMode)
    Q_PROPERTY(bool FontBold READ FontBold WRITE setFontBold)
    Q_PROPERTY(qint16 TsugiwaMode READ TsugiwaMode WRITE setTsugiwaMode)
    Q_PROPERTY(quint32 TsugiwaColor READ TsugiwaColor WRITE setTsugiwaColor)
    Q_PROPERTY(qint16 TsugiwaFontMode READ TsugiwaFontMode WRITE setTsugiwaFontMode)
    Q_PROPERTY(bool TsugiwaBold READ TsugiwaBold WRITE setTsugiwaBold)

public:
    // Property defaults, as layout data without a key gives them.
    static constexpr quint32 kDefaultBackColor = 0x808080;
    static constexpr quint32 kDefaultForeColor = 0x00BEFF;
    static constexpr qint16 kDefaultSpeed = 5;
    static constexpr qint32 kDefaultScrollStartWait = 1500;
    static constexpr qint16 kDefaultMode = 0;
    static constexpr qint16 kDefaultAppearance = 1;
    static constexpr qint16 kDefaultFontMode = 0;
    static constexpr bool kDefaultFontBold = false;
    static constexpr qint16 kDefaultTsugiwaMode = 0;
    static constexpr quint32 kDefaultTsugiwaColor = 0x79B9FF;
    static constexpr qint16 kDefaultTsugiwaFontMode = 0;
    static constexpr bool kDefaultTsugiwaBold = false;
    // A new control takes its colours from the pictures: the strip's fore
    // colour is this one until set.
    static constexpr quint32 kInitialForeColor = 0x80C0FF;

    static constexpr int kWidth = 432;
    static constexpr int kHeight = 56;
    static constexpr int kFrameHeight = 58;
    static constexpr int kStripTop = -1;
    // The scroll's fixed step rate.
    static constexpr int kStepsPerSecond = 1000;

    explicit ChimeiCtl_C2(QWidget *parent = nullptr);
    ~ChimeiCtl_C2() override;

    // Public interface, in the control's order.
    [[nodiscard]] quint32 BackColor() const;
    void setBackColor(quint32 colour);
    [[nodiscard]] quint32 ForeColor() const;
    void setForeColor(quint32 colour);
    void Refresh();
    [[nodiscard]] qint16 Speed() const { return m_speed; }
    void setSpeed(qint16 speed);
    [[nodiscard]] qint32 ScrollStartWait() const { return m_scrollStartWait; }
    void setScrollStartWait(qint32 ms);
    void DrawDot54(qint32 X, qint32 Y, const QString &strText);
    void SetChimei(const QString &strText);
    [[nodiscard]] qint16 Mode() const { return m_mode; }
    void setMode(qint16 mode);
    [[nodiscard]] qint16 Appearance() const;
    void setAppearance(qint16 appearance);
    [[nodiscard]] qint16 FontMode() const { return m_fontMode; }
    void setFontMode(qint16 fontMode);
    [[nodiscard]] bool FontBold() const { return m_fontBold; }
    void setFontBold(bool bold);
    [[nodiscard]] qint16 TsugiwaMode() const { return m_tsugiwaMode; }
    void setTsugiwaMode(qint16 mode);
    [[nodiscard]] quint32 TsugiwaColor() const { return m_tsugiwaColor; }
    void setTsugiwaColor(quint32 colour);
    void DrawTsugiwa();
    [[nodiscard]] qint16 TsugiwaFontMode() const { return m_tsugiwaFontMode; }
    void setTsugiwaFontMode(qint16 fontMode);
    [[nodiscard]] bool TsugiwaBold() const { return m_tsugiwaBold; }
    void setTsugiwaBold(bool bold);

    // Persistence in the window layout data: every property under its own
    // name; only values that differ from the default are written, and a
    // missing key loads the default.
    [[nodiscard]] QVariantMap layoutData() const;
    void setLayoutData(const QVariantMap &data);

    // For the window and the tests.
    [[nodiscard]] QWidget *picture1() const;
    [[nodiscard]] QWidget *picture2() const;
    [[nodiscard]] const GlyphSquare &picture3() const { return m_renderer.glyphSquare(); }
    // The strip's dot image (the whole name, at the strip's width).
    [[nodiscard]] const QImage &stripImage() const;
    // True from a SetChimei whose name scrolls until a later non-empty name.
    [[nodiscard]] bool isScrolling() const { return m_scroll.phase != ScrollPhase::Idle; }

    QSize sizeHint() const override { return {kWidth, kHeight}; }

private:
    enum class ScrollPhase { Idle, Pause, Moving };
    struct ScrollState
    {
        ScrollPhase phase = ScrollPhase::Idle;
        bool firstPause = true;
        qint64 pauseEnd = 0; // clock time at which the pause ends
        qint64 lastStep = 0; // clock time of the last step taken
        qint64 travel = 0;   // sum of Speed over the steps of this pass
    };

    void clearStrip();
    void setStripGeometry(int x, int width);
    void startScroll();
    void endScroll();
    void advanceScroll(qint64 nowMs);
    void scheduleTick();
    void onClockAdvanced(qint64 nowMs);

    class Frame;
    class Strip;
    Frame *m_frame;
    Strip *m_strip;
    DotRenderer m_renderer;

    qint16 m_speed = kDefaultSpeed;
    qint32 m_scrollStartWait = kDefaultScrollStartWait;
    qint16 m_mode = kDefaultMode;
    qint16 m_fontMode = kDefaultFontMode;
    bool m_fontBold = kDefaultFontBold;
    qint16 m_tsugiwaMode = kDefaultTsugiwaMode;
    quint32 m_tsugiwaColor = kDefaultTsugiwaColor;
    qint16 m_tsugiwaFontMode = kDefaultTsugiwaFontMode;
    bool m_tsugiwaBold = kDefaultTsugiwaBold;

    // Ends the running scroll at its next step when true.
    bool m_scrollStop = true;
    ScrollState m_scroll;
    QTimer m_frameTimer;
    QPointer<Clock> m_clock;
    QMetaObject::Connection m_clockConnection;
};

} // namespace carnea
