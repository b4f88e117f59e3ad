#pragma once

#include <QImage>
#include <QSize>
#include <QWidget>

// A picture control that stretches its thumbnail over its own size; it knows the size of the
// full picture it stands for, which sets its aspect ratio.
class ThumbnailWidget : public QWidget {
    Q_OBJECT
  public:
    ThumbnailWidget(const QImage& thumbnail, QSize fullSize, int number, QWidget* parent);

    int number() const { return m_number; }
    QSize fullSize() const { return m_fullSize; }
    const QImage& thumbnail() const { return m_thumbnail; }

  signals:
    void doubleClicked(int number);

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

  private:
    QImage m_thumbnail;
    QSize m_fullSize;
    int m_number;
};
