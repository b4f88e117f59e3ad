/*
 * Paints the stored thumbnail stretched over the widget's whole area and reports a left-button
 * double-click with the picture's number.
 */
#include "viewer/ThumbnailWidget.h"

#include <QMouseEvent>
#include <QPainter>

ThumbnailWidget::ThumbnailWidget(const QImage& thumbnail, QSize fullSize, int number,
                                 QWidget* parent)
    : QWidget(parent), m_thumbnail(thumbnail), m_fullSize(fullSize), m_number(number) {
    // Numbers count from zero, names from one: number 0 reads "Image 1".
    setAccessibleName(QStringLiteral("Image %1").arg(number + 1));
    setCursor(Qt::PointingHandCursor);
}

void ThumbnailWidget::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(rect(), m_thumbnail);
}

void ThumbnailWidget::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        emit doubleClicked(m_number);
    }
}
