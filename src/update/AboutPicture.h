#pragma once

#include <QPixmap>
#include <QRect>

class QPainter;

// The About window's picture, drawn by the program: 500 by 304 pixels with a close button
// near its lower right corner and a dark field where the credits scroll.
class AboutPicture {
  public:
    static QSize size() { return {500, 304}; }
    // Where the credits scroll.
    static QRect creditsArea() { return {65, 70, 376, 188}; }
    // The drawn close button: 418 < x < 490 and 268 < y < 295.
    static QRect closeButton() { return QRect(QPoint(419, 269), QPoint(489, 294)); }
    static QPixmap draw();

  private:
    static void drawTitle(QPainter& painter);
    static void drawCloseButton(QPainter& painter);
};
