// SPDX-License-Identifier: GPL-3.0-or-later
// The liquid-crystal face: a window of its own, 1280 x 720 logical pixels at
// 1x, that paints the scene core works out (core/display/lcdface.h): the
// "次は" band with the stop name large, its kana reading small above it and
// the clock at the right; the page indicator and the late-night mark; and the
// grid of ticket-number cells, each number on a coloured band with its fare
// under it. It decides nothing itself: setScene() repaints only the parts
// that differ from the scene shown.
//
// Zoom: 1x to 4x (Alt+1 .. Alt+4) and full screen (F11, Esc back), as the LED
// board has; the face is drawn to scale, so full screen uses the largest scale
// that fits the screen, whole or not.
#pragma once

#include "core/display/lcdface.h"

#include <QImage>
#include <QPointer>
#include <QWidget>

class QScreen;

namespace carnea {

class LcdFace : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kMaxZoom = 4;

    explicit LcdFace(QWidget *parent = nullptr);

    void setScene(const lcd::Scene &scene);
    [[nodiscard]] const lcd::Scene &scene() const { return m_scene; }

    // 1 .. 4, clamped; leaves full screen.
    void setZoom(int zoom);
    [[nodiscard]] int zoom() const { return m_zoom; }
    // Full screen on screen (the face's own when null), or back to the zoom.
    void setFullScreen(bool on, QScreen *screen = nullptr);
    [[nodiscard]] bool isFullScreenFace() const { return m_fullScreen; }

    // Where a part of the face lies, in logical pixels at 1x.
    [[nodiscard]] static QRect partRect(lcd::Part part);

    // The face at 1x into an image of 1280 x 720 (the snapshot tool, tests).
    [[nodiscard]] QImage picture() const;

    // The families the face draws a language in ("" Japanese, "en",
    // "zh-Hans", "ko").
    [[nodiscard]] static QString familyFor(const QString &language);

Q_SIGNALS:
    void zoomChanged(int zoom);
    // The window's close box: the face is to be put away (the program goes
    // on; it ends through the control panel).
    void closeRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void applyZoom();
    void paintFace(QPainter &p, const QRect &clip) const;
    void updatePart(lcd::Part part);
    [[nodiscard]] qreal scale() const;
    [[nodiscard]] QPointF origin() const;

    lcd::Scene m_scene;
    // The cells of the grid without their texts, as last drawn.
    struct GridBackground
    {
        QImage image;
        lcd::Theme theme = lcd::Theme::Dark;
        int count = -1;
        qreal scale = 0;
    };
    mutable GridBackground m_grid;
    int m_zoom = 1;
    bool m_fullScreen = false;
};

} // namespace carnea
