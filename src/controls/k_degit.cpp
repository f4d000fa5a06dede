// SPDX-License-Identifier: GPL-3.0-or-later
#include "controls/k_degit.h"

#include "core/display/spokentext.h"

#include <QMouseEvent>
#include <QPainter>

#include <algorithm>
#include <atomic>

namespace carnea {
namespace {

// Defaults of the properties, also what saving compares with.
constexpr K_Degit::Colour kDefaultBaseForeColor = 0x969696;
constexpr K_Degit::Colour kDefaultDegitForeColor = 0x72D2F8;
constexpr qint16 kDefaultKeta = 4;
constexpr K_Degit::Colour kDefaultBackColor = 0x808080;

const QString kBaseForeColor = QStringLiteral("BaseForeColor");
const QString kDegitForeColor = QStringLiteral("DegitForeColor");
const QString kFillZero = QStringLiteral("FillZero");
const QString kZeroMode = QStringLiteral("ZeroMode");
const QString kShift = QStringLiteral("Shift");
const QString kKeta = QStringLiteral("Keta");
const QString kDegitSize = QStringLiteral("DegitSize");
const QString kDegitStyle = QStringLiteral("DegitStyle");
const QString kValue = QStringLiteral("Value");
const QString kUserSet = QStringLiteral("UserSet");
const QString kBackColor = QStringLiteral("BackColor");

qint16 correctedKeta(qint16 keta) { return (keta <= 0 || keta >= 16) ? kDefaultKeta : keta; }

qint16 correctedZeroMode(qint16 zeroMode) { return zeroMode < 4 ? zeroMode : qint16(0); }

qint16 clampedShift(qint16 shift, qint16 keta)
{
    return std::clamp<qint16>(shift, 0, std::max<qint16>(0, qint16(keta - 1)));
}

qint16 limitedFillZero(qint16 fillZero, qint16 keta) { return std::min(fillZero, keta); }

qint16 readShort(const QVariantMap &map, const QString &key, qint16 fallback)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return fallback;
    bool ok = false;
    const int v = it->toInt(&ok);
    return ok ? qint16(std::clamp(v, -32768, 32767)) : fallback;
}

K_Degit::Colour readColour(const QVariantMap &map, const QString &key, K_Degit::Colour fallback)
{
    const auto it = map.constFind(key);
    if (it == map.constEnd())
        return fallback;
    bool ok = false;
    const qlonglong v = it->toLongLong(&ok);
    // Kept whole, as the setters keep it, so a save and a load give it back.
    return ok ? K_Degit::Colour(quint32(v)) : fallback;
}

qint32 nextCellId()
{
    static std::atomic<qint32> next{0x4B440001};
    return next++;
}

} // namespace

K_Degit::K_Degit(QWidget *parent)
    : K_Degit(systemDegitDrawingConfig(), parent)
{
}

K_Degit::K_Degit(DegitDrawingConfig config, QWidget *parent)
    : QWidget(parent)
    , m_config(config)
    , m_id(nextCellId())
{
    setAttribute(Qt::WA_OpaquePaintEvent);
    // A new cell has the size of the default four digits of class 0; a
    // container's layout may give it another.
    const DegitSizeClass &sc = degitSizeClass(0);
    resize(sc.digitWidth * kDefaultKeta, sc.height);

    // One drawing pass while every setting is still zero: it lights nothing,
    // clears the surface to the initial back colour and selects the face.
    m_value = DegitValue(QStringLiteral("0"));
    DrawDegit();

    // The properties' defaults; no redraw, no resize.
    m_baseForeColor = kDefaultBaseForeColor;
    m_degitForeColor = kDefaultDegitForeColor;
    m_fillZero = 0;
    m_zeroMode = 0;
    m_shift = 0;
    m_keta = kDefaultKeta;
    m_degitSize = 0;
    m_degitStyle = 0;
    m_value = DegitValue();
    m_userSet = true;
    m_backColor = kDefaultBackColor;
}

qint32 K_Degit::ShowSetDlg(const SettingDialog &dialog)
{
    DigitDialogValues values{m_zeroMode, m_shift, m_fillZero};
    const qint32 result = dialog(this, m_keta, values);
    m_zeroMode = values.zeroMode;
    m_shift = values.shift;
    m_fillZero = values.fillZero;
    DrawDegit();
    return result;
}

void K_Degit::setBaseForeColor(Colour colour)
{
    m_baseForeColor = colour;
    DrawDegit();
}

void K_Degit::setDegitForeColor(Colour colour)
{
    m_degitForeColor = colour;
    DrawDegit();
}

void K_Degit::setFillZero(qint16 fillZero) { m_fillZero = limitedFillZero(fillZero, m_keta); }

void K_Degit::setZeroMode(qint16 zeroMode) { m_zeroMode = correctedZeroMode(zeroMode); }

void K_Degit::setShift(qint16 shift) { m_shift = clampedShift(shift, m_keta); }

void K_Degit::setKeta(qint16 keta)
{
    m_keta = correctedKeta(keta);
    resizeToClass();
    DrawDegit();
}

void K_Degit::setDegitSize(qint16 degitSize)
{
    m_degitSize = correctedDegitSize(degitSize);
    resizeToClass();
    DrawDegit();
}

void K_Degit::setDegitStyle(qint16 degitStyle)
{
    m_degitStyle = degitStyle;
    DrawDegit();
}

void K_Degit::setValue(const DegitValue &value)
{
    m_value = value;
    DrawDegit();
}

void K_Degit::ResetDegit(bool nMode)
{
    const qint16 shift = m_shift;
    const qint16 zeroMode = m_zeroMode;
    const qint16 fillZero = m_fillZero;
    setShift(0);
    setZeroMode(0);
    setFillZero(0);
    setValue(nMode ? DegitValue(QString(std::max<qint16>(m_keta, 0), u'8')) : DegitValue(QString()));
    setShift(shift);
    setZeroMode(zeroMode);
    setFillZero(fillZero);
}

void K_Degit::setUserSet(bool userSet) { m_userSet = userSet; }

qint32 K_Degit::hwnd() const
{
    // One id for the cell's whole life: a native id appears only when a
    // window asks for one, so the program's own id stands in throughout.
    return m_id;
}

void K_Degit::setBackColor(Colour colour)
{
    m_backColor = colour;
    DrawDegit();
}

QVariantMap K_Degit::saveProperties() const
{
    QVariantMap map;
    if (m_baseForeColor != kDefaultBaseForeColor)
        map.insert(kBaseForeColor, QVariant::fromValue(quint32(m_baseForeColor)));
    if (m_degitForeColor != kDefaultDegitForeColor)
        map.insert(kDegitForeColor, QVariant::fromValue(quint32(m_degitForeColor)));
    if (m_fillZero != 0)
        map.insert(kFillZero, QVariant::fromValue(m_fillZero));
    if (m_zeroMode != 0)
        map.insert(kZeroMode, QVariant::fromValue(m_zeroMode));
    if (m_shift != 0)
        map.insert(kShift, QVariant::fromValue(m_shift));
    if (m_keta != kDefaultKeta)
        map.insert(kKeta, QVariant::fromValue(m_keta));
    if (m_degitSize != 0)
        map.insert(kDegitSize, QVariant::fromValue(m_degitSize));
    if (m_degitStyle != 0)
        map.insert(kDegitStyle, QVariant::fromValue(m_degitStyle));
    if (!(m_value == DegitValue()))
        map.insert(kValue, m_value.toVariant());
    if (!m_userSet)
        map.insert(kUserSet, false);
    if (m_backColor != kDefaultBackColor)
        map.insert(kBackColor, QVariant::fromValue(quint32(m_backColor)));
    return map;
}

void K_Degit::loadProperties(const QVariantMap &properties)
{
    m_baseForeColor = readColour(properties, kBaseForeColor, kDefaultBaseForeColor);
    m_degitForeColor = readColour(properties, kDegitForeColor, kDefaultDegitForeColor);
    m_keta = correctedKeta(readShort(properties, kKeta, kDefaultKeta));
    m_fillZero = limitedFillZero(readShort(properties, kFillZero, 0), m_keta);
    m_zeroMode = correctedZeroMode(readShort(properties, kZeroMode, 0));
    m_shift = clampedShift(readShort(properties, kShift, 0), m_keta);
    m_degitSize = correctedDegitSize(readShort(properties, kDegitSize, 0));
    m_degitStyle = readShort(properties, kDegitStyle, 0);
    const auto value = properties.constFind(kValue);
    m_value = DegitValue();
    if (value != properties.constEnd()) {
        if (const auto v = DegitValue::fromVariant(*value))
            m_value = *v;
    }
    const auto userSet = properties.constFind(kUserSet);
    m_userSet = userSet == properties.constEnd() ? true : userSet->toBool();
    m_backColor = readColour(properties, kBackColor, kDefaultBackColor);

    // The back colour reaches the surface, which shows it until the first
    // redraw.
    m_pending = false;
    ensureSurfaceSize();
    m_surface.fill(rgbFromColour(m_backColor));
    update();
}

QSize K_Degit::sizeHint() const
{
    const DegitSizeClass &sc = degitSizeClass(m_degitSize);
    return {sc.digitWidth * std::max<int>(m_keta, 1), sc.height};
}

const QImage &K_Degit::surface() const
{
    renderPending();
    return m_surface;
}

void K_Degit::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.drawImage(0, 0, surface());
}

void K_Degit::resizeEvent(QResizeEvent *event)
{
    ensureSurfaceSize();
    QWidget::resizeEvent(event);
}

void K_Degit::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() == Qt::LeftButton)
        Q_EMIT DblClick();
    QWidget::mouseDoubleClickEvent(event);
}

void K_Degit::resizeToClass()
{
    const DegitSizeClass &sc = degitSizeClass(m_degitSize);
    resize(sc.digitWidth * m_keta, sc.height);
    ensureSurfaceSize();
}

void K_Degit::ensureSurfaceSize()
{
    const QSize wanted = size().expandedTo(QSize(1, 1));
    if (m_surface.size() == wanted)
        return;
    // A redraw asked for at the old size is made there first.
    renderPending();
    // A redraw asked for at this size (a cell placed while hidden, shown
    // now) leaves nothing to keep.
    if (m_surface.size() == wanted)
        return;
    // What was drawn stays where it fits; new area shows the back colour.
    QImage grown(wanted, QImage::Format_RGB32);
    grown.fill(rgbFromColour(m_backColor));
    if (!m_surface.isNull()) {
        QPainter p(&grown);
        p.drawImage(0, 0, m_surface);
    }
    m_surface = std::move(grown);
}

void K_Degit::DrawDegit()
{
    // The face by DegitStyle, the weight of the system, the size class.
    m_font = &DegitFont::get(degitFaceForStyle(m_degitStyle), m_degitSize, m_config.bold, m_config.charExtra);
    // The rules make the shown text.
    const QString s = degitText(m_value, DegitRules{m_zeroMode, m_fillZero, m_shift, m_keta});
    drawText(s);
}

void K_Degit::drawText(const QString &s)
{
    // What the drawing is; its pixels are made when they are next shown or
    // read.
    m_drawing = PendingDrawing{m_font,
                               s,
                               size().expandedTo(QSize(1, 1)),
                               m_keta,
                               rgbFromColour(m_backColor),
                               rgbFromColour(m_baseForeColor),
                               rgbFromColour(m_degitForeColor)};
    m_shownText = s;
    nameLater();
    // One repaint for a run of writes: while a drawing is pending, the
    // repaint asked for with it is still to come.
    if (!m_pending)
        update();
    m_pending = true;
}

void K_Degit::renderPending() const
{
    if (!m_pending)
        return;
    m_pending = false;
    const PendingDrawing &d = m_drawing;
    if (m_surface.size() != d.size)
        m_surface = QImage(d.size, QImage::Format_RGB32);
    // A cleared surface, unlit 8s in every position, the lit text
    // right-aligned over them; the spacing is part of the selected font.
    if (!drawDegitCellFromBlocks(m_surface, *d.font, d.keta, d.text, d.back, d.unlit, d.lit))
        drawDegitCell(m_surface, *d.font, d.keta, d.text, d.back, d.unlit, d.lit);
}

void K_Degit::setSpokenLabel(const QString &label)
{
    if (label == m_spokenLabel)
        return;
    m_spokenLabel = label;
    nameLater();
}

void K_Degit::setSpokenUnit(const QString &unit, const QString &blank)
{
    if (unit == m_spokenUnit && blank == m_spokenBlank)
        return;
    m_spokenUnit = unit;
    m_spokenBlank = blank;
    nameLater();
}

void K_Degit::nameLater()
{
    if (m_namePending)
        return;
    m_namePending = true;
    QMetaObject::invokeMethod(
        this, [this] { updateName(); }, Qt::QueuedConnection);
}

void K_Degit::updateName()
{
    m_namePending = false;
    const QString name = spokenCellText(m_spokenLabel, m_shownText, m_spokenUnit, m_spokenBlank);
    if (name != accessibleName())
        setAccessibleName(name);
}

} // namespace carnea
