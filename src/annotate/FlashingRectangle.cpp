/*
 * Shows the crop frame as an overlay whose mask is a ring kGrip pixels wide, so presses inside the
 * frame reach the picture while presses on the ring resize it. A timer, running only while the
 * frame is shown, advances the dash phase. A left press records the edges it took, the starting
 * geometry and the point; each move then rebuilds the rectangle from that start plus the pointer's
 * travel.
 */
#include "annotate/FlashingRectangle.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <algorithm>

namespace {

enum Edge { Left = 1, Top = 2, Right = 4, Bottom = 8 };

}  // namespace

FlashingRectangle::FlashingRectangle(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_NoSystemBackground);
    setAttribute(Qt::WA_TranslucentBackground);
    setMouseTracking(true);
    // In the frame's object tree, so whoever walks the frame finds its animation.
    m_timer.setParent(this);
    m_timer.setInterval(kIntervalMs);
    connect(&m_timer, &QTimer::timeout, this, &FlashingRectangle::crawl);
    hide();
}

QRect FlashingRectangle::normalised(const QRect& rect) {
    QRect r = rect.normalized();
    // Each side is raised after normalising: corners (10,10) and (7,8) give width 4 and height 3,
    // and the height is grown to 4.
    r.setWidth(std::max(r.width(), kMinSize));
    r.setHeight(std::max(r.height(), kMinSize));
    return r;
}

void FlashingRectangle::setRect(const QRect& rect) {
    setGeometry(normalised(rect));
    updateMask();
    show();
    raise();
}

void FlashingRectangle::crawl() {
    // One red-and-white period is 10 pixels, so the phase cycles through 0, 2, 4, 6 and 8.
    m_phase = (m_phase + kStep) % (2 * kDash);
    update();
}

void FlashingRectangle::updateMask() {
    const QRect outer = rect();
    const QRect inner = outer.adjusted(kGrip, kGrip, -kGrip, -kGrip);
    // For a frame of up to 8 pixels a side the inner rectangle is invalid, and the mask then takes
    // the whole frame.
    setMask(inner.isValid() ? QRegion(outer).subtracted(QRegion(inner)) : QRegion(outer));
}

void FlashingRectangle::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    updateMask();
}

void FlashingRectangle::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    m_timer.start();
}

void FlashingRectangle::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    m_timer.stop();
}

void FlashingRectangle::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal half = kThickness / 2.0;
    // Insetting by half the pen keeps the whole 2-pixel stroke inside the widget.
    const QRectF frame = QRectF(rect()).adjusted(half, half, -half, -half);
    painter.setPen(QPen(Qt::white, kThickness, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin));
    painter.drawRect(frame);
    // Dash lengths and the offset are counted in pen widths.
    QPen red(Qt::red, kThickness, Qt::CustomDashLine, Qt::FlatCap, Qt::MiterJoin);
    // 5 pixels over a 2-pixel pen is 2.5 pen widths of red, then 2.5 of gap through which the
    // white shows.
    const qreal dash = qreal(kDash) / kThickness;
    red.setDashPattern({dash, dash});
    red.setDashOffset(-qreal(m_phase) / kThickness);
    painter.setPen(red);
    painter.drawRect(frame);
}

int FlashingRectangle::edgesAt(const QPoint& p) const {
    int edges = 0;
    // Left is tested before right, so on a frame narrower than 2 * kGrip a point takes the left
    // edge.
    if (p.x() < kGrip) {
        edges |= Left;
    } else if (p.x() >= width() - kGrip) {
        edges |= Right;
    }
    if (p.y() < kGrip) {
        edges |= Top;
    } else if (p.y() >= height() - kGrip) {
        edges |= Bottom;
    }
    return edges;
}

void FlashingRectangle::updateCursor(int edges) {
    const bool horizontal = (edges & (Left | Right)) != 0;
    const bool vertical = (edges & (Top | Bottom)) != 0;
    if (horizontal && vertical) {
        const bool falling = edges == (Left | Top) || edges == (Right | Bottom);
        setCursor(falling ? Qt::SizeFDiagCursor : Qt::SizeBDiagCursor);
    } else if (horizontal) {
        setCursor(Qt::SizeHorCursor);
    } else if (vertical) {
        setCursor(Qt::SizeVerCursor);
    } else {
        setCursor(Qt::CrossCursor);
    }
}

void FlashingRectangle::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_edges = edgesAt(event->position().toPoint());
    m_startRect = geometry();
    // The start point is kept in parent coordinates because the frame itself moves under the
    // pointer while a left or top edge is dragged.
    m_startPoint = mapToParent(event->position().toPoint());
}

void FlashingRectangle::mouseMoveEvent(QMouseEvent* event) {
    const QPoint local = event->position().toPoint();
    if (m_edges == 0) {
        updateCursor(edgesAt(local));
        return;
    }
    const QPoint delta = mapToParent(local) - m_startPoint;
    QRect r = m_startRect;
    // An edge stops short of the opposite one, keeping the frame at its smallest size.
    if (m_edges & Left) {
        // Left 10, right 19 and a drag of +8 would put the left edge at 18; it stops at 19 + 1 - 4
        // = 16, leaving width 4.
        r.setLeft(std::min(r.left() + delta.x(), r.right() + 1 - kMinSize));
    }
    if (m_edges & Right) {
        r.setRight(std::max(r.right() + delta.x(), r.left() - 1 + kMinSize));
    }
    if (m_edges & Top) {
        r.setTop(std::min(r.top() + delta.y(), r.bottom() + 1 - kMinSize));
    }
    if (m_edges & Bottom) {
        r.setBottom(std::max(r.bottom() + delta.y(), r.top() - 1 + kMinSize));
    }
    if (r != geometry()) {
        setGeometry(r);
        emit rectChanged(r);
    }
}

void FlashingRectangle::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_edges = 0;
    }
}

void FlashingRectangle::mouseDoubleClickEvent(QMouseEvent* event) {
    // Ends any edge drag; the point is given in parent coordinates, those of the picture.
    m_edges = 0;
    emit doubleClicked(mapToParent(event->position().toPoint()));
}
