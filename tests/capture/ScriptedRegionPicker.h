#pragma once

#include <QList>
#include <QMetaObject>
#include <QObject>
#include <utility>

#include "capture/RegionPicker.h"

// A user who chooses when the test says so: keeps each picture it is shown and answers from
// the event loop, as the overlay does.
class ScriptedRegionPicker : public QObject, public RegionPicker {
  public:
    void pick(const QImage& picture, Picked picked) override {
        pictures << picture;
        pending = std::move(picked);
    }
    void choose(const QRect& region) { answer(pictures.last().copy(region)); }
    void cancel() { answer(QImage()); }

    QList<QImage> pictures;
    Picked pending;

  private:
    void answer(const QImage& region) {
        QMetaObject::invokeMethod(
            this, [picked = std::exchange(pending, nullptr), region] { picked(region); },
            Qt::QueuedConnection);
    }
};
