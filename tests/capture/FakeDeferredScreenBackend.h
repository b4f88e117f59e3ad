/*
 * Fake backend whose plain ScreenBackend methods report nothing, so every capture goes through its
 * deferred interface. request records the area and keeps the callback; answer later fires it with
 * a picture or a failure text.
 */
#pragma once

#include <QList>

#include "capture/DeferredScreenCopy.h"
#include "capture/ScreenBackend.h"

// A backend that answers later, when the test says so, as a desktop portal does.
class FakeDeferredScreenBackend : public ScreenBackend, public DeferredScreenCopy {
  public:
    QRect virtualDesktop() override { return QRect(); }
    QSize primaryScreenSize() override { return QSize(); }
    std::optional<QRect> foregroundWindowRect() override { return std::nullopt; }
    QImage copyRect(const QRect&) override { return QImage(); }
    DeferredScreenCopy* deferred() override { return this; }

    void request(CaptureArea area, Done done) override {
        requests << area;
        pending = std::move(done);
    }
    void answer(const QImage& picture, const QString& failure = QString()) {
        // exchange empties pending before the call, so a callback that starts a new request keeps
        // the callback it stores.
        std::exchange(pending, nullptr)(picture, failure);
    }

    QList<CaptureArea> requests;
    Done pending;
};
