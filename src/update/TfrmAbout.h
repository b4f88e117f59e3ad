#pragma once

#include <QPixmap>
#include <QWidget>

class ScrollingCredits;

// The About window: borderless, 500 by 304, centred on the screen, the program's picture with
// scrolling credits. It closes when Esc is released, when a mouse button is released on the
// drawn close button, and when it loses the activation; it deletes itself when closed.
class TfrmAbout : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmAbout(QWidget* owner = nullptr);

    static bool isCloseArea(const QPoint& point);
    ScrollingCredits* credits() const { return m_credits; }

  protected:
    void paintEvent(QPaintEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

  private:
    void centreOnScreen();

    QPixmap m_picture;
    ScrollingCredits* m_credits;
    bool m_wasActive = false;
};
