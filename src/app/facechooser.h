// SPDX-License-Identifier: GPL-3.0-or-later
// Which board faces are on screen: the LED board (Form1, the default), the
// liquid-crystal face, or both in two windows. Chosen by `carnea --face`,
// the key F (LED, LCD, both in turn), the session-bus property Face and
// carnea-ctl; the choice and the liquid-crystal face's zoom are remembered in
// the user's view.ini beside the LED board's zoom.
//
// The zoom keys on the control panel (Alt+1 .. Alt+4, F11, Esc) act on every
// face shown; on a face's own window they act on that face.
#pragma once

#include <QObject>
#include <QString>

#include <optional>

class QWidget;

namespace carnea {

class BoardZoom;
class Form1;
class LcdFace;

// The numbers are those view.ini keeps.
enum class Face { Led = 0, Lcd = 1, Both = 2 };

// "led", "lcd", "both" (case ignored); nothing for any other text.
[[nodiscard]] std::optional<Face> faceFromText(const QString &text);
[[nodiscard]] QString faceText(Face face);

class FaceChooser : public QObject
{
    Q_OBJECT

public:
    // zoom: the LED board's zoom, or null. viewFile: where the choice is
    // remembered; empty for none (tests).
    FaceChooser(Form1 &board, LcdFace &lcd, BoardZoom *zoom, QString viewFile);

    // The face and the liquid-crystal zoom remembered (the LED face when
    // nothing is).
    void restore();

    // Shows the windows of face; remember: kept in view.ini for the next start.
    void setFace(Face face, bool remember = true);
    [[nodiscard]] Face face() const { return m_face; }
    [[nodiscard]] bool ledShown() const { return m_face != Face::Lcd; }
    [[nodiscard]] bool lcdShown() const { return m_face != Face::Led; }
    // The key F: LED, LCD, both, LED again.
    void nextFace();

    void installKeys(QWidget *window);
    // The zoom keys of a window that is neither face (the control panel).
    void installZoomKeys(QWidget *window);

Q_SIGNALS:
    void faceChanged(carnea::Face face);

private:
    void place();
    void saveFace() const;
    void saveZoom() const;

    Form1 &m_board;
    LcdFace &m_lcd;
    BoardZoom *m_zoom;
    QString m_viewFile;
    Face m_face = Face::Led;
    bool m_placed = false;
    bool m_restoring = false;
};

} // namespace carnea
