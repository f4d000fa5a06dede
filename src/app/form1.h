// SPDX-License-Identifier: GPL-3.0-or-later
// Form1, the display window: the simulated fare board. A window without frame
// of 632 x 322 pixels whose background is the current panel picture; on it
// the fifty fare cells Degit(1) .. Degit(50), the ticket-number labels above
// them, the stop-name display, the hidden clock cells, and the three panel
// picture slots imgRes(0) .. imgRes(2) (never shown themselves).
//
// A left-button press on the window's own surface moves the window; the
// operator cannot close it (the program ends through the control panel).
#pragma once

#include <QImage>
#include <QLabel>
#include <QWidget>

#include <array>

namespace carnea {

class ChimeiCtl_C2;
class K_Degit;

class Form1 : public QWidget
{
    Q_OBJECT

public:
    explicit Form1(QWidget *parent = nullptr);
    ~Form1() override;

    // Degit[1] .. Degit[50] are the fare cells; Degit[0] exists hidden.
    std::array<K_Degit *, 51> Degit{};
    // lblSeiriNum[k] stands above Degit[k]; lblSeiriNum[0] exists hidden.
    std::array<QLabel *, 51> lblSeiriNum{};
    std::array<K_Degit *, 2> TimeDegit{};
    ChimeiCtl_C2 *ChimeiCtl = nullptr;
    // imgRes[0] holds the built-in panel; [1] and [2] the panels of ON1, ON2.
    std::array<QImage, 3> imgRes;

    // The background picture, drawn at its own size from the top left corner
    // under every child; the rest of the window shows the button-face grey.
    [[nodiscard]] const QImage &Picture() const { return m_picture; }
    void setPicture(const QImage &picture);

    // The ticket-number label texts for a numbering style (-1: none chosen)
    // and the leading-zero choice (non-zero: on).
    void SeirikenNumSet(qint16 style, qint16 zeroPad);
    // The text colour (0x00BBGGRR) of the fifty ticket-number labels.
    void setSeiriLabelColour(quint32 colour);

    // Clips the window to its client rectangle with 12 x 12 corners.
    void applyOutline();

    // The window the double-click rule of the fare cells disables while the
    // setting dialog is open.
    void setControlPanel(QWidget *panel) { m_controlPanel = panel; }

    // Lets the next close request through (used by the shutdown only).
    void allowClose() { m_closeAllowed = true; }

    // The faces of the labels: the digit face and the Gothic face of a word
    // on label 1.
    static QFont labelNumberFont();
    static QFont labelWordFont();

Q_SIGNALS:
    // A left-button press on the window's own surface asked for a move.
    void windowMoveRequested();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void createCells();
    void createLabels();
    // Each fare cell is read with the ticket number of the label above it.
    void nameFareCells();
    void onDegitDblClick(int index);

    QImage m_picture;
    QWidget *m_controlPanel = nullptr;
    bool m_closeAllowed = false;
    // Set while the window follows the mouse itself, where the window system
    // offers no move of its own.
    bool m_dragging = false;
    QPoint m_dragOffset;
};

} // namespace carnea
