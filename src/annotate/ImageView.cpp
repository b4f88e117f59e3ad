#include "annotate/ImageView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>

#include "annotate/ImageMouseHandler.h"
#include "annotate/TImageTab.h"

ImageView::ImageView(TImageTab& tab, QWidget* parent) : QWidget(parent), m_tab(tab) {
    // Hover moves matter too: the drawing logic changes the cursor over comments.
    setMouseTracking(true);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    resize(sizeHint());
}

QSize ImageView::sizeHint() const {
    return m_tab.Image.size();
}

void ImageView::PictureChanged(const QRect& area) {
    if (size() != m_tab.Image.size()) {
        resize(m_tab.Image.size());
        update();
        return;
    }
    if (area.isEmpty()) {
        update();
    } else {
        update(area);
    }
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().window());
    painter.drawImage(area.topLeft(), m_tab.Image, area);
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    if (m_handler != nullptr) {
        m_handler->imageMouseDown(*this, *event);
    }
}

void ImageView::mouseMoveEvent(QMouseEvent* event) {
    if (m_handler != nullptr) {
        m_handler->imageMouseMove(*this, *event);
    }
}

void ImageView::mouseReleaseEvent(QMouseEvent* event) {
    if (m_handler != nullptr) {
        m_handler->imageMouseUp(*this, *event);
    }
}

void ImageView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_handler != nullptr) {
        m_handler->imageDoubleClick(*this, *event);
    }
}

void ImageView::contextMenuEvent(QContextMenuEvent* event) {
    if (m_handler != nullptr) {
        m_handler->imageContextMenu(*this, *event);
    }
}
