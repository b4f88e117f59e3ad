#pragma once

#include <QWidget>

// The borderless picture shown while the program builds its windows.
class TfrmSplash : public QWidget {
    Q_OBJECT
  public:
    explicit TfrmSplash(QWidget* parent = nullptr);

    // Shows, paints at once and then stops repainting while the rest is built.
    void showAndLock();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    bool m_painted = false;
};
