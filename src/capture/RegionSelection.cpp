/*
 * Tracks one rectangle chosen on a frozen picture, turning overlay points into picture pixels with
 * a scale per axis and keeping the rectangle inside the picture. Mouse input runs press, drag,
 * release: press fixes an anchor, drag stretches the rectangle between the anchor and the pointer,
 * and release confirms it if it has area. key() creates, moves or sizes the rectangle, and Enter
 * or Esc ends the choice. Once the outcome leaves Open, every input is ignored, so each selection
 * serves one choice and is replaced for the next.
 */
#include "capture/RegionSelection.h"

#include <algorithm>
#include <cmath>

// A view without area leaves both scales at 1 instead of dividing by zero; e.g. a 3840x2160
// picture in a 1920x1080 view gives 2 and 2.
RegionSelection::RegionSelection(QSize picture, QSizeF view) : m_picture(picture) {
    if (view.width() > 0 && view.height() > 0) {
        m_scaleX = picture.width() / view.width();
        m_scaleY = picture.height() / view.height();
    }
}

QPoint RegionSelection::toPicture(QPointF at) const {
    // A point names the corner between pixels, so the far edge of the picture is a point too.
    const int x = static_cast<int>(std::lround(at.x() * m_scaleX));
    const int y = static_cast<int>(std::lround(at.y() * m_scaleY));
    // Clamping to the width rather than width-1 lets a drag to the far edge take in the last
    // column; e.g. width 1920 at scale 2, view x 960.4 rounds to 1921 and clamps to 1920.
    return QPoint(std::clamp(x, 0, m_picture.width()), std::clamp(y, 0, m_picture.height()));
}

void RegionSelection::stretchTo(QPoint corner) {
    // The anchor and the corner may lie either way round; e.g. anchor (100,50) and corner (40,80)
    // give x 40, y 50, size 60x30.
    const QPoint topLeft(std::min(m_anchor.x(), corner.x()), std::min(m_anchor.y(), corner.y()));
    m_rect = QRect(topLeft,
                   QSize(std::abs(corner.x() - m_anchor.x()), std::abs(corner.y() - m_anchor.y())));
}

void RegionSelection::press(QPointF at) {
    if (m_outcome != Outcome::Open) {
        return;
    }
    // m_fromMouse makes the size label follow the pointer until a key moves the rectangle.
    m_dragging = true;
    m_fromMouse = true;
    m_lastPoint = at;
    m_anchor = toPicture(at);
    // A zero-size rectangle is empty, so Enter before any drag confirms nothing.
    m_rect = QRect(m_anchor, QSize(0, 0));
}

void RegionSelection::drag(QPointF at) {
    if (!m_dragging || m_outcome != Outcome::Open) {
        return;
    }
    m_lastPoint = at;
    stretchTo(toPicture(at));
}

RegionSelection::Outcome RegionSelection::release(QPointF at) {
    if (!m_dragging || m_outcome != Outcome::Open) {
        return m_outcome;
    }
    // The release point is applied as a last drag, so a press and release without motion still
    // uses it.
    drag(at);
    m_dragging = false;
    if (m_rect.isEmpty()) {
        // A click chooses nothing; the user may drag again.
        m_rect = QRect();
        return m_outcome;
    }
    m_outcome = Outcome::Confirmed;
    return m_outcome;
}

RegionSelection::Outcome RegionSelection::confirmIfChosen() {
    // Only a rectangle with area ends the choice; otherwise the outcome stays Open.
    if (!m_rect.isEmpty()) {
        m_dragging = false;
        m_outcome = Outcome::Confirmed;
    }
    return m_outcome;
}

void RegionSelection::moveBy(int dx, int dy) {
    if (m_rect.isEmpty()) {
        // The keyboard's first rectangle: a quarter of each side, in the middle.
        const QSize size(std::max(1, m_picture.width() / 4), std::max(1, m_picture.height() / 4));
        // E.g. a 1920x1080 picture gives 480x270 at (720,405); max(1, …) keeps a tiny picture's
        // rectangle non-empty. The first arrow press only creates it and ignores the direction.
        m_rect = QRect(QPoint((m_picture.width() - size.width()) / 2,
                              (m_picture.height() - size.height()) / 2),
                       size);
        return;
    }
    // Clamped so that the whole rectangle stays inside the picture.
    const int x = std::clamp(m_rect.x() + dx, 0, m_picture.width() - m_rect.width());
    const int y = std::clamp(m_rect.y() + dy, 0, m_picture.height() - m_rect.height());
    m_rect.moveTo(x, y);
}

void RegionSelection::resizeBy(int dx, int dy) {
    if (m_rect.isEmpty()) {
        // With nothing chosen, Shift with an arrow makes the centred rectangle just as a plain
        // arrow does.
        moveBy(0, 0);
        return;
    }
    // The top-left corner stays put; width and height stay at least 1 and end no further than the
    // picture's edge.
    m_rect.setWidth(std::clamp(m_rect.width() + dx, 1, m_picture.width() - m_rect.x()));
    m_rect.setHeight(std::clamp(m_rect.height() + dy, 1, m_picture.height() - m_rect.y()));
}

RegionSelection::Outcome RegionSelection::key(int key, Qt::KeyboardModifiers modifiers) {
    if (m_outcome != Outcome::Open) {
        return m_outcome;
    }
    if (key == Qt::Key_Escape) {
        m_dragging = false;
        m_outcome = Outcome::Cancelled;
        return m_outcome;
    }
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        return confirmIfChosen();
    }
    // Arrow keys are ignored during a drag and when there is no picture.
    if (m_dragging || m_picture.isEmpty()) {
        return m_outcome;
    }
    const int step = modifiers.testFlag(Qt::ControlModifier) ? 10 : 1;
    int dx = 0;
    int dy = 0;
    switch (key) {
        case Qt::Key_Left:
            dx = -step;
            break;
        case Qt::Key_Right:
            dx = step;
            break;
        case Qt::Key_Up:
            dy = -step;
            break;
        case Qt::Key_Down:
            dy = step;
            break;
        default:
            return m_outcome;
    }
    // From here the label sits at the rectangle's bottom-right corner rather than at an old
    // pointer position.
    m_fromMouse = false;
    if (modifiers.testFlag(Qt::ShiftModifier)) {
        resizeBy(dx, dy);
    } else {
        moveBy(dx, dy);
    }
    return m_outcome;
}

QRectF RegionSelection::viewRect() const {
    // Divides back by the scales, so at scale 2 the rectangle (200,100,640,480) paints at
    // (100,50,320,240).
    return QRectF(m_rect.x() / m_scaleX, m_rect.y() / m_scaleY, m_rect.width() / m_scaleX,
                  m_rect.height() / m_scaleY);
}

QPointF RegionSelection::labelAnchor() const {
    return m_fromMouse ? m_lastPoint : viewRect().bottomRight();
}

QString RegionSelection::sizeText() const {
    return QStringLiteral("%1 x %2").arg(m_rect.width()).arg(m_rect.height());
}

QImage RegionSelection::crop(const QImage& picture) const {
    // An empty selection gives a null image, the same value RegionPicker uses for giving up.
    if (m_rect.isEmpty()) {
        return QImage();
    }
    return picture.copy(m_rect);
}
