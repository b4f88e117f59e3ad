/*
 * Draws the Drawing tab's arrow preview and computes the triangle for its head.
 */
#include "settings/DrawingPreview.h"

#include <QPainter>
#include <cmath>

QPolygon DrawingPreview::arrowHead(QPoint start, QPoint tip) {
    const double dx = tip.x() - start.x();
    const double dy = tip.y() - start.y();
    const double length = std::hypot(dx, dy);
    // A zero-length shaft has no direction, so the head collapses to the tip.
    if (length == 0) {
        return QPolygon({tip, tip, tip});
    }
    const double ux = dx / length;
    const double uy = dy / length;
    // v is u turned a quarter: (u.y, -u.x).
    const double vx = uy;
    const double vy = -ux;
    // Example: start (62, 20), tip (62, 118) give u = (0, 1), v = (1, 0), base (62, 103) and
    // offset (15, 0), so the head is (62, 118), (77, 103), (47, 103).
    const QPoint base(tip.x() - static_cast<int>(std::lround(kHeadLength * ux)),
                      tip.y() - static_cast<int>(std::lround(kHeadLength * uy)));
    const QPoint offset(static_cast<int>(std::lround(kHeadLength * vx)),
                        static_cast<int>(std::lround(kHeadLength * vy)));
    return QPolygon({tip, base + offset, base - offset});
}

QImage DrawingPreview::render(const CommentStyle& style, int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    QPen pen(ColorValue::toQColor(style.lineColor));
    pen.setWidth(style.penWidth);
    p.setPen(pen);
    // The brush only fills the head polygon; the shaft uses the pen alone.
    p.setBrush(ColorValue::toQColor(style.fontBackgroundColor));
    const QPoint start(width / 2, kMargin);
    const QPoint tip(width / 2, height - kMargin);
    p.drawLine(start, tip);
    p.drawPolygon(arrowHead(start, tip));
    return image;
}
