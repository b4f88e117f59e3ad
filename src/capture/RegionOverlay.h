#pragma once

#include <QImage>
#include <QWidget>
#include <array>
#include <cstdint>
#include <optional>

#include "capture/RegionPicker.h"
#include "capture/RegionSelection.h"
#include "capture/x11/X11PointerPosition.h"

// The frozen screen the user drags a rectangle on: a frameless window over the whole desktop
// showing the picture already taken, the parts outside the rectangle dimmed, its size beside
// the pointer. The choosing itself is RegionSelection's; this window only shows it.
class RegionOverlay : public QWidget, public RegionPicker {
    Q_OBJECT
  public:
    static constexpr const char* Title = "Shotwire region";

    explicit RegionOverlay(QWidget* parent = nullptr);

    void pick(const QImage& picture, Picked picked) override;
    const RegionSelection& selection() const { return m_selection; }

  signals:
    // The picture is on the screen for the first time since pick().
    void shown();

  protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    bool nativeEvent(const QByteArray& eventType, void* message, qintptr* result) override;

  private:
    void place();
    QPointF pointOf(const QMouseEvent* event, X11PointerPosition::Kind kind) const;
    QRect labelRect() const;
    QRect hintRect() const;
    QRect marks() const;
    void changed(const QRect& before);
    void settle(RegionSelection::Outcome outcome);

    QImage m_picture;
    RegionSelection m_selection{QSize(), QSizeF()};
    Picked m_picked;
    bool m_announced = false;
    // The last press, release and motion in device pixels, as the X server told them.
    std::array<std::optional<QPointF>, 3> m_devicePoints;
    std::optional<std::uint8_t> m_xinput;
};
