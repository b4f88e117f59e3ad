#pragma once

#include <QStringList>
#include <QTimer>
#include <QWidget>

// The About window's credits: white text drawn over the picture behind it, moving up one
// pixel every 50 ms once started, and coming round again from the bottom.
class ScrollingCredits : public QWidget {
    Q_OBJECT
  public:
    static constexpr int kLineHeight = 11;
    static constexpr int kStepMs = 50;

    explicit ScrollingCredits(QWidget* parent = nullptr);

    static QStringList lines();
    void start();
    bool isRunning() const { return m_timer.isActive(); }
    // The top of the first line, relative to the widget.
    int offset() const { return m_offset; }
    void step();

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    QStringList m_lines;
    QTimer m_timer;
    int m_offset = 0;
};
