// SPDX-License-Identifier: GPL-3.0-or-later
// K_Degit: the seven-segment number cell of the fare board.
//
// A cell shows its Value right-aligned in Keta digit positions: every
// position first gets an unlit "8" in BaseForeColor, then the characters that
// the cell's rules make of the value (core/display/degittext.h) are drawn over the
// last positions in DegitForeColor, so the unlit segments stay visible around
// the lit ones. The cell draws into its own image, which stays until the next
// redraw. A redraw is made when the image is next shown or read, so a run of
// property writes costs one drawing; each position is copied from the
// font's images of the cell's colours (degitfaces.h).
//
// Setters correct out-of-range values silently. FillZero, ZeroMode and Shift
// take effect at the next redraw; a container that changes them assigns Value
// again to show the result.
#pragma once

#include "controls/degitfaces.h"
#include "core/display/degittext.h"

#include <QImage>
#include <QVariantMap>
#include <QWidget>

#include <functional>

namespace carnea {

class K_Degit : public QWidget
{
    Q_OBJECT

public:
    using Colour = quint32; // 0x00BBGGRR

    explicit K_Degit(QWidget *parent = nullptr);
    // The drawing configuration is fixed at creation; the program uses
    // systemDegitDrawingConfig(), pictures and tests may pick the other one.
    K_Degit(DegitDrawingConfig config, QWidget *parent = nullptr);

    // The per-cell setting dialog: shown over owner for a cell of keta
    // digits, it gets the cell's rules, leaves the ones it ends with and
    // returns 1 when the user confirmed. The window that handles the
    // double-click supplies it.
    using SettingDialog = std::function<qint32(QWidget *owner, qint16 keta, DigitDialogValues &values)>;

    // Opens the setting dialog, stores the three values it leaves straight
    // into ZeroMode, Shift and FillZero (unclamped), redraws and returns the
    // dialog's result (1: confirmed).
    qint32 ShowSetDlg(const SettingDialog &dialog);

    [[nodiscard]] Colour BaseForeColor() const { return m_baseForeColor; }
    void setBaseForeColor(Colour colour);

    [[nodiscard]] Colour DegitForeColor() const { return m_degitForeColor; }
    void setDegitForeColor(Colour colour);

    [[nodiscard]] qint16 FillZero() const { return m_fillZero; }
    void setFillZero(qint16 fillZero);

    [[nodiscard]] qint16 ZeroMode() const { return m_zeroMode; }
    void setZeroMode(qint16 zeroMode);

    [[nodiscard]] qint16 Shift() const { return m_shift; }
    void setShift(qint16 shift);

    [[nodiscard]] qint16 Keta() const { return m_keta; }
    void setKeta(qint16 keta);

    [[nodiscard]] qint16 DegitSize() const { return m_degitSize; }
    void setDegitSize(qint16 degitSize);

    [[nodiscard]] qint16 DegitStyle() const { return m_degitStyle; }
    void setDegitStyle(qint16 degitStyle);

    // Reading gives the value as it was given, not the text shown.
    [[nodiscard]] const DegitValue &Value() const { return m_value; }
    void setValue(const DegitValue &value);

    // All segments lit (true) or the blank cell (false), without the rules.
    void ResetDegit(bool nMode);

    [[nodiscard]] bool UserSet() const { return m_userSet; }
    void setUserSet(bool userSet);

    // The cell's handle: an id that is unique in the program and never
    // changes while the cell lives (Qt gives child widgets no native window
    // of their own unless asked).
    [[nodiscard]] qint32 hwnd() const;

    [[nodiscard]] Colour BackColor() const { return m_backColor; }
    void setBackColor(Colour colour);

    // Layout data: every property but hwnd under its own name; saving writes
    // only what differs from the default, loading takes each key or its
    // default (corrected as the setters do) and neither redraws nor resizes.
    [[nodiscard]] QVariantMap saveProperties() const;
    void loadProperties(const QVariantMap &properties);

    // The persistent surface the cell draws into, with every redraw asked
    // for so far made.
    [[nodiscard]] const QImage &surface() const;
    [[nodiscard]] DegitDrawingConfig drawingConfig() const { return m_config; }
    // The font the last drawing selected.
    [[nodiscard]] const DegitFont &currentFont() const { return *m_font; }

    QSize sizeHint() const override;

    // What a screen reader says for the cell: label (none by default), then
    // what it shows followed by unit, or blank when it shows nothing
    // (spokenCellText). The name follows the shown text once per pass of the
    // event loop, so a stop that writes a cell more than once announces it
    // once, and a cell whose text stays the same announces nothing.
    void setSpokenLabel(const QString &label);
    void setSpokenUnit(const QString &unit, const QString &blank);

Q_SIGNALS:
    void DblClick();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;

private:
    void DrawDegit();
    void drawText(const QString &text);
    void resizeToClass();
    void ensureSurfaceSize();
    // Makes the redraw asked for last, at the size the cell had then.
    void renderPending() const;
    void nameLater();
    void updateName();

    DegitDrawingConfig m_config;
    qint32 m_id;
    const DegitFont *m_font = nullptr;
    // The image, and what a redraw not yet made into it draws: as the
    // cell was when the redraw was asked for.
    struct PendingDrawing
    {
        const DegitFont *font = nullptr;
        QString text;
        QSize size;
        int keta = 0;
        QRgb back = 0, unlit = 0, lit = 0;
    };
    mutable QImage m_surface;
    mutable bool m_pending = false;
    PendingDrawing m_drawing;

    Colour m_baseForeColor = 0;
    Colour m_degitForeColor = 0;
    qint16 m_fillZero = 0;
    qint16 m_zeroMode = 0;
    qint16 m_shift = 0;
    qint16 m_keta = 0;
    qint16 m_degitSize = 0;
    qint16 m_degitStyle = 0;
    DegitValue m_value;
    bool m_userSet = true;
    Colour m_backColor = 0x808080;

    QString m_shownText;
    QString m_spokenLabel;
    QString m_spokenUnit;
    QString m_spokenBlank;
    bool m_namePending = false;
};

} // namespace carnea
