#pragma once

#include <QImage>
#include <QPoint>
#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSize>
#include <QSizeF>
#include <QString>
#include <Qt>

// The rectangle a user chooses on a frozen picture of the screen: dragged with the mouse or
// moved and sized with the arrow keys, confirmed by the release or Enter, dropped by Esc.
// Points come in the overlay's units (logical pixels); the rectangle is kept in the picture's
// own pixels (device pixels), so a screen scaled to 200 % still gives every pixel it shows.
class RegionSelection {
  public:
    enum class Outcome { Open, Confirmed, Cancelled };

    // `picture`: the frozen screen's size in its pixels; `view`: the overlay's size in the
    // units its points come in. Each axis has its own scale.
    RegionSelection(QSize picture, QSizeF view);

    void press(QPointF at);
    void drag(QPointF at);
    // Ends a drag: a rectangle of some size is confirmed; a click without one is forgotten.
    Outcome release(QPointF at);
    // Enter confirms a rectangle of some size, Esc cancels; arrows move the rectangle (one
    // made in the middle when there is none), Shift+arrows size it, Ctrl takes ten steps.
    Outcome key(int key, Qt::KeyboardModifiers modifiers);

    Outcome outcome() const { return m_outcome; }
    bool dragging() const { return m_dragging; }
    // In the picture's pixels, inside it; empty while nothing is chosen.
    QRect rect() const { return m_rect; }
    // The same rectangle in the overlay's units, for painting.
    QRectF viewRect() const;
    // Where the size text goes: the last point the mouse gave, or the rectangle's corner.
    QPointF labelAnchor() const;
    // The size as shown while choosing, "640 x 480".
    QString sizeText() const;
    // The chosen pixels of the picture the selection was made on.
    QImage crop(const QImage& picture) const;

  private:
    QPoint toPicture(QPointF at) const;
    void stretchTo(QPoint corner);
    void moveBy(int dx, int dy);
    void resizeBy(int dx, int dy);
    Outcome confirmIfChosen();

    QSize m_picture;
    double m_scaleX = 1;
    double m_scaleY = 1;
    QPoint m_anchor;
    QRect m_rect;
    QPointF m_lastPoint;
    bool m_dragging = false;
    bool m_fromMouse = false;
    Outcome m_outcome = Outcome::Open;
};
