#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>

#include "capture/DeferredScreenCopy.h"
#include "capture/wayland/PortalPictureFile.h"

class QDBusPendingCallWatcher;

// One conversation at a time with org.freedesktop.portal.Screenshot: the call returns a
// request object at once, and the picture comes later with that object's Response signal.
// Nothing waits in between; a portal that never answers is given up after a bounded time.
class PortalScreenshot : public QObject {
    Q_OBJECT
  public:
    static constexpr int DefaultTimeoutMs = 10'000;
    // A person picks the window, which takes longer than the portal alone.
    static constexpr int DefaultInteractiveTimeoutMs = 60'000;

    explicit PortalScreenshot(QDBusConnection bus, QObject* parent = nullptr);

    // Whether the bus has, or can start, the desktop portal. Asks the bus and waits for it.
    static bool available(QDBusConnection bus);

    // Asks for the whole screen, or, when interactive, for what the user picks. A request
    // made while another runs fails at once (still through `done`, from the event loop).
    void request(bool interactive, DeferredScreenCopy::Done done);
    bool busy() const { return static_cast<bool>(m_done); }

    void setTimeouts(int timeoutMs, int interactiveTimeoutMs);
    PortalPictureFile& pictureFile() { return m_file; }

  private slots:
    void onResponse(uint response, const QVariantMap& results);

  private:
    QString nextToken();
    QString requestPath(const QString& token) const;
    void listen(const QString& path);
    void stopListening();
    void callFinished(QDBusPendingCallWatcher* watcher, int serial);
    void timedOut();
    void finish(const QImage& picture, const QString& failure);

    QDBusConnection m_bus;
    PortalPictureFile m_file;
    QTimer m_timer;
    DeferredScreenCopy::Done m_done;
    QString m_path;
    int m_timeoutMs = DefaultTimeoutMs;
    int m_interactiveTimeoutMs = DefaultInteractiveTimeoutMs;
    int m_serial = 0;
};
