#pragma once

#include <QImage>
#include <QWidget>

// A frameless window over the whole screen showing a picture as busy as a desktop full of
// windows: text, gradients, photos-like noise and many small shapes. Deterministic.
class BusyBackdrop : public QWidget {
  public:
    explicit BusyBackdrop(const QSize& size);
    static QImage BusyPicture(const QSize& size);

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QImage m_picture;
};
