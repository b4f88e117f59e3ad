/*
 * Paints a tab's shown picture so that each picture pixel lands on one device pixel, converting
 * between logical widget points and picture pixels with the device pixel ratio. Every mouse and
 * context-menu event goes to the handler, if one is set. The accessible description lists the
 * comments' texts and is refreshed on construction and on each pictureChanged call.
 */
#include "annotate/ImageView.h"

#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStringList>

#include "annotate/ImageMouseHandler.h"
#include "annotate/TComment.h"
#include "annotate/TImageTab.h"
#include "util/SoftBreaks.h"

ImageView::ImageView(TImageTab& tab, QWidget* parent) : QWidget(parent), m_tab(tab) {
    // Hover moves matter too: the drawing logic changes the cursor over comments.
    setMouseTracking(true);
    // This promises that paintEvent covers its whole area, which it does by filling the background
    // first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::ArrowCursor);
    setAccessibleName(QStringLiteral("Picture"));
    resize(sizeHint());
    describeComments();
}

QString ImageView::commentsDescription() const {
    QStringList texts;
    for (const auto& comment : m_tab.Comments) {
        // One line per callout for a screen reader: its own breaks read as spaces.
        QString text = SoftBreaks::RemoveSoftBreaks(comment->Text);
        text.replace(QLatin1String("\r\n"), QLatin1String(" "));
        // Numbers start at 1 and follow list order, e.g. "Callouts: 1. Save; 2. Close".
        texts << QStringLiteral("%1. %2").arg(texts.size() + 1).arg(text.simplified());
    }
    if (texts.isEmpty()) {
        return QStringLiteral("No callouts");
    }
    return QStringLiteral("Callouts: ") + texts.join(QStringLiteral("; "));
}

void ImageView::describeComments() {
    // Repaints come at mouse speed while drawing; a screen reader hears only real changes.
    const QString description = commentsDescription();
    if (description != accessibleDescription()) {
        setAccessibleDescription(description);
    }
}

qreal ImageView::scale() const {
    return devicePixelRatioF();
}

QPoint ImageView::picturePoint(const QPointF& point) const {
    // At a ratio of 1.5 the widget point (10, 4) becomes picture pixel (15, 6).
    return (point * scale()).toPoint();
}

QRect ImageView::pictureRect(const QRect& widgetRect) const {
    const qreal s = scale();
    return QRectF(QPointF(widgetRect.topLeft()) * s, QSizeF(widgetRect.size()) * s).toRect();
}

QRect ImageView::widgetRect(const QRect& pictureRect) const {
    const qreal s = scale();
    // Rounding outward covers every partial logical pixel: a picture 301 pixels wide at ratio 2
    // spans 150.5 points and takes 151.
    return QRectF(QPointF(pictureRect.topLeft()) / s, QSizeF(pictureRect.size()) / s)
        .toAlignedRect();
}

QSize ImageView::sizeHint() const {
    return widgetRect(QRect(QPoint(0, 0), m_tab.Image.size())).size();
}

void ImageView::pictureChanged(const QRect& area) {
    describeComments();
    // A new size means the whole widget is repainted; otherwise only the changed part is.
    if (size() != sizeHint()) {
        resize(sizeHint());
        update();
        return;
    }
    if (area.isEmpty()) {
        update();
    } else {
        update(widgetRect(area));
    }
}

void ImageView::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    const QRect area = event->rect();
    painter.fillRect(area, palette().window());
    // Whole picture pixels around the exposed part, each onto one device pixel.
    const QRect source = widgetRect(pictureRect(area)).intersected(rect());
    const QImage& shown = m_tab.ShownImage();
    // Clipping to the picture leaves the background showing where the widget runs past it after
    // outward rounding.
    const QRect pixels = pictureRect(source).intersected(shown.rect());
    const qreal s = scale();
    // Dividing by the ratio places the pixels in logical points, so the painter maps each one onto
    // one device pixel.
    painter.drawImage(QRectF(QPointF(pixels.topLeft()) / s, QSizeF(pixels.size()) / s), shown,
                      QRectF(pixels));
}

void ImageView::mousePressEvent(QMouseEvent* event) {
    // Without a handler these events do nothing here.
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
