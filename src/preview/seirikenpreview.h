// SPDX-License-Identifier: GPL-3.0-or-later
// The ticket picture of the control panel (picSeirikenPrev): a white box
// that keeps what was drawn into it in an image of its own size, so the
// ticket survives hiding and showing the preview strip, and repaints itself
// from that image. A right-button press opens its one-item menu MnuHide,
// whose "コピー(&C)" puts exactly the picture's pixels on the clipboard; with
// the keyboard, Tab reaches the picture and the menu key or Shift+F10 opens
// the menu.
#pragma once

#include <QImage>
#include <QWidget>

class QAction;
class QMenu;

namespace carnea {

class SeirikenPreview : public QWidget
{
    Q_OBJECT

public:
    explicit SeirikenPreview(QWidget *parent = nullptr);

    // The persistent image the ticket is drawn into, as large as the box.
    [[nodiscard]] QImage &image();
    [[nodiscard]] const QImage &image() const;

    // Clears the picture to its white background.
    void clear();

    // "コピー(&C)": empties the clipboard, then puts the whole picture on it
    // as an image.
    void MnuHideCopy_Click();

    // The context menu and its one item.
    QMenu *MnuHide = nullptr;
    QAction *MnuHideCopy = nullptr;

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    // The kept picture follows the box's size (also while the box is
    // hidden, when no resize event comes): what fits stays, new area is white.
    void followSize() const;
    // The menu from the keyboard, at the picture's top left corner.
    void popupFromKeyboard();

    mutable QImage m_image;
};

} // namespace carnea
