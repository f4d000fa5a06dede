// SPDX-License-Identifier: GPL-3.0-or-later
#include "app/facechooser.h"

#include "app/boardzoom.h"
#include "app/form1.h"
#include "app/lcdface.h"

#include "app/viewsettings.h"

#include <QKeySequence>
#include <QScreen>
#include <QShortcut>

#include <algorithm>

namespace carnea {
namespace {

// In view.ini: [face] shown=0 (LED), 1 (LCD) or 2 (both); [lcd] zoom=1 .. 4.
constexpr QByteArrayView kFaceSection = "face";
constexpr QByteArrayView kShownKey = "shown";
constexpr QByteArrayView kLcdSection = "lcd";
constexpr QByteArrayView kZoomKey = "zoom";

} // namespace

// Blanks around the word are dropped too, so " LCD " gives Face::Lcd. An unknown word gives
// nothing rather than a default, which lets the caller tell a mistake from a choice of the LED
// board.
std::optional<Face> faceFromText(const QString &text)
{
    const QString t = text.trimmed().toLower();
    if (t == u"led")
        return Face::Led;
    if (t == u"lcd")
        return Face::Lcd;
    if (t == u"both")
        return Face::Both;
    return std::nullopt;
}

QString faceText(Face face)
{
    switch (face) {
    case Face::Lcd:
        return QStringLiteral("lcd");
    case Face::Both:
        return QStringLiteral("both");
    // Led leaves the switch for the final return, which also answers for a value outside the
    // enumerators.
    case Face::Led:
        break;
    }
    return QStringLiteral("led");
}

FaceChooser::FaceChooser(Form1 &board, LcdFace &lcd, BoardZoom *zoom, QString viewFile)
    : m_board(board)
    , m_lcd(lcd)
    , m_zoom(zoom)
    , m_viewFile(std::move(viewFile))
{
    // Every zoom change of the face is saved from here, whichever window or key caused it;
    // saveZoom itself holds back during restore.
    connect(&lcd, &LcdFace::zoomChanged, this, [this] { saveZoom(); });
    // The face's close box puts it away; the LED board comes back if it was
    // the only face.
    connect(&lcd, &LcdFace::closeRequested, this, [this] { setFace(Face::Led); });
}

void FaceChooser::restore()
{
    if (m_viewFile.isEmpty())
        return;
    // A number that cannot be read counts as zoom 1 and the LED board; a shown value other than 1
    // or 2 also means the LED board.
    const int zoom = readViewNumber(m_viewFile, kLcdSection, kZoomKey).value_or(1);
    const int shown = readViewNumber(m_viewFile, kFaceSection, kShownKey).value_or(0);
    const Face face = shown == 1 ? Face::Lcd : shown == 2 ? Face::Both : Face::Led;
    // setZoom can emit zoomChanged, and the flag keeps saveZoom from writing back the value just
    // read. The zoom is set before setFace because place() works with the face's width and height.
    m_restoring = true;
    if (zoom != 1)
        m_lcd.setZoom(zoom);
    m_restoring = false;
    // Not remembered: the choice has just come from the file.
    setFace(face, false);
}

void FaceChooser::saveFace() const
{
    if (!m_viewFile.isEmpty())
        writeViewNumber(m_viewFile, kFaceSection, kShownKey, int(m_face), QStringLiteral("the face chosen"));
}

void FaceChooser::saveZoom() const
{
    if (!m_viewFile.isEmpty() && !m_restoring)
        writeViewNumber(m_viewFile, kLcdSection, kZoomKey, m_lcd.zoom(), QStringLiteral("the zoom"));
}

void FaceChooser::setFace(Face face, bool remember)
{
    const bool changed = face != m_face;
    // Set before anything else, because ledShown(), lcdShown(), place() and saveFace() all read
    // m_face.
    m_face = face;
    if (lcdShown()) {
        place();
        m_lcd.show();
        m_lcd.raise();
    } else {
        // Full screen is left before hiding, so the face does not return in full screen when it is
        // next shown.
        m_lcd.setFullScreen(false);
        m_lcd.hide();
    }
    if (ledShown() && !m_board.isVisible()) {
        m_board.show();
        // Zoomed, the board lives off screen and its zoom window shows it.
        if (m_zoom && m_zoom->zoom() > 1)
            m_zoom->setZoom(m_zoom->zoom());
    } else if (!ledShown() && m_board.isVisible()) {
        m_board.hide();
    }
    if (remember)
        saveFace();
    // Choosing the current face again still raises the liquid-crystal window and saves the choice,
    // but emits no signal.
    if (changed)
        Q_EMIT faceChanged(face);
}

void FaceChooser::nextFace()
{
    // Each step goes through setFace with its default, so the new face is also remembered.
    switch (m_face) {
    case Face::Led:
        setFace(Face::Lcd);
        break;
    case Face::Lcd:
        setFace(Face::Both);
        break;
    case Face::Both:
        setFace(Face::Led);
        break;
    }
}

void FaceChooser::place()
{
    // First shown at the LED board's place, below it when both are shown.
    if (m_placed)
        return;
    // Placed once only, so later switches leave the window where the user moved it. A face first
    // shown alone is therefore not moved below the board when both are chosen afterwards.
    m_placed = true;
    QPoint at = m_board.pos();
    if (m_face == Face::Both)
        at.ry() += m_board.frameGeometry().height();
    // Whole on the board's screen, room left for a window frame.
    if (const QScreen *screen = m_board.screen()) {
        constexpr int kFrameRoom = 40;
        const QRect area = screen->availableGeometry();
        // std::clamp needs its upper limit at or above the lower one, which the inner max
        // guarantees. With an area from 0 to 1919, a face 600 wide wanted at 1500 goes to 1319;
        // one 2000 wide would give a limit of -81, so it is put at 0.
        at.setX(std::clamp(at.x(), area.left(), std::max(area.left(), area.right() - m_lcd.width())));
        at.setY(std::clamp(at.y(), area.top(), std::max(area.top(), area.bottom() - m_lcd.height() - kFrameRoom)));
    }
    m_lcd.move(at);
}

void FaceChooser::installKeys(QWidget *window)
{
    // The shortcut belongs to window and goes with it; by default it answers only while that
    // window is active.
    auto *key = new QShortcut(QKeySequence(Qt::Key_F), window);
    connect(key, &QShortcut::activated, this, &FaceChooser::nextFace);
}

void FaceChooser::installZoomKeys(QWidget *window)
{
    for (int z = 1; z <= LcdFace::kMaxZoom; ++z) {
        // The digit key codes follow each other, so Key_0 + 3 is Key_3 and z = 3 makes Alt+3.
        auto *key = new QShortcut(QKeySequence(Qt::ALT | Qt::Key(Qt::Key_0 + z)), window);
        // z is captured by value, as the loop variable is gone when the key is pressed.
        connect(key, &QShortcut::activated, this, [this, z] {
            if (ledShown() && m_zoom)
                m_zoom->setZoom(z);
            if (lcdShown())
                m_lcd.setZoom(z);
        });
    }
    auto *full = new QShortcut(QKeySequence(Qt::Key_F11), window);
    connect(full, &QShortcut::activated, this, [this] {
        // Each face toggles from its own state, not from a common one.
        if (ledShown() && m_zoom)
            m_zoom->setFullScreen(!m_zoom->fullScreen());
        if (lcdShown())
            m_lcd.setFullScreen(!m_lcd.isFullScreenFace());
    });
    auto *leave = new QShortcut(QKeySequence(Qt::Key_Escape), window);
    connect(leave, &QShortcut::activated, this, [this] {
        // Unlike the other keys, Esc does not ask which faces are shown; it ends full screen on
        // both.
        if (m_zoom && m_zoom->fullScreen())
            m_zoom->setFullScreen(false);
        m_lcd.setFullScreen(false);
    });
}

} // namespace carnea
