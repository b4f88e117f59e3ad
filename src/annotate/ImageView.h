#pragma once

#include <QWidget>

class ImageMouseHandler;
class QImage;
class TImageTab;

// Shows a tab's picture at 1:1 from its top-left corner and passes the mouse on to the
// handler it was given. Inside a scroll area it is always as large as the picture.
// A grab holds device pixels, so on a scaled screen one picture pixel is one device pixel
// (not one logical pixel, which would blow the picture up); the mouse and the crop frame
// are mapped between the widget's logical points and the picture's pixels here.
class ImageView : public QWidget {
    Q_OBJECT
  public:
    ImageView(TImageTab& tab, QWidget* parent = nullptr);

    TImageTab& Tab() const { return m_tab; }
    void setMouseHandler(ImageMouseHandler* handler) { m_handler = handler; }
    ImageMouseHandler* mouseHandler() const { return m_handler; }

    // Follows the picture: takes its size and repaints the given part (all when empty).
    void pictureChanged(const QRect& area = QRect());

    // Widget points and picture pixels, at the screen's device pixel ratio.
    QPoint picturePoint(const QPointF& point) const;
    QRect pictureRect(const QRect& widgetRect) const;
    QRect widgetRect(const QRect& pictureRect) const;

    QSize sizeHint() const override;
    // What a screen reader says about the picture: its callouts' texts in order.
    QString commentsDescription() const;

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

  private:
    void describeComments();
    qreal scale() const;

    TImageTab& m_tab;
    ImageMouseHandler* m_handler = nullptr;
};
