#pragma once

#include <QTimer>
#include <QWidget>

// The crop selection: a frame laid over the picture (never drawn into it), 2 pixels of red and
// white dashes 5 pixels long that crawl 2 pixels along the frame every 30 ms. Its rectangle is
// in the coordinates of the widget it lies on (the picture), never smaller than 4 by 4. Its
// edges and corners can be dragged; inside the frame the picture keeps the mouse.
class FlashingRectangle : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kMinSize = 4;
    static constexpr int kThickness = 2;
    static constexpr int kDash = 5;
    static constexpr int kStep = 2;
    static constexpr int kIntervalMs = 30;
    // How far inside the frame a press still takes an edge.
    static constexpr int kGrip = 4;

    explicit FlashingRectangle(QWidget* parent = nullptr);

    // Puts the frame on `rect` (either corner first, grown to the minimum size) and shows it.
    void setRect(const QRect& rect);
    QRect spannedRect() const { return geometry(); }
    bool isShowing() const { return isVisible(); }
    // How far the dashes have crawled, in pixels, within one red-and-white period.
    int phase() const { return m_phase; }
    // One step of the crawl.
    void crawl();

    // The rectangle spanned by two corners, as the frame takes it.
    static QRect normalised(const QRect& rect);

  signals:
    // The user dragged an edge or a corner.
    void rectChanged(const QRect& rect);
    // A double-click on the frame itself, at a point of the widget beneath.
    void doubleClicked(const QPoint& point);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    // Which edges a point of the frame takes: bit 1 left, 2 top, 4 right, 8 bottom.
    int edgesAt(const QPoint& point) const;
    void updateMask();
    void updateCursor(int edges);

    QTimer m_timer;
    int m_phase = 0;
    int m_edges = 0;
    QRect m_startRect;
    QPoint m_startPoint;
};
