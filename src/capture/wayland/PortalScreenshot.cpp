/*
 * Takes screenshots through the Screenshot portal, one request at a time. request() subscribes to
 * Response at the expected request path, starts the asynchronous call and starts a single-shot
 * timer. The first of a Response, a call error or the timer ends the request in finish(). The
 * stored callback marks a request as running: finish() clears it before calling it, and each
 * handler checks busy() first, so events after the end do nothing. A successful Response hands the
 * URI to the PortalPictureFile, which reads the file and may remove it.
 */
#include "capture/wayland/PortalScreenshot.h"

#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace {

const QString Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString DesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");
const QString ScreenshotInterface = QStringLiteral("org.freedesktop.portal.Screenshot");
const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

QString refusal(uint response) {
    // Code 1 is the portal's cancel; any other nonzero code is reported with its number.
    if (response == 1) {
        return QStringLiteral("The screen grab was cancelled; no picture was taken.");
    }
    return QStringLiteral(
               "The desktop's screenshot service could not take the picture (it ended the request "
               "with code %1); no picture was taken.")
        .arg(response);
}

}  // namespace

PortalScreenshot::PortalScreenshot(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PortalScreenshot::timedOut);
}

bool PortalScreenshot::available(QDBusConnection bus) {
    if (!bus.isConnected() || !bus.interface()) {
        return false;
    }
    // The portal counts as available when it is running or when the bus can start it on demand.
    // The second check blocks for at most 2 seconds.
    if (bus.interface()->isServiceRegistered(Service).value()) {
        return true;
    }
    const QDBusMessage list = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("ListActivatableNames"));
    const QDBusReply<QStringList> names = bus.call(list, QDBus::Block, 2000);
    return names.isValid() && names.value().contains(Service);
}

void PortalScreenshot::setTimeouts(int timeoutMs, int interactiveTimeoutMs) {
    m_timeoutMs = timeoutMs;
    m_interactiveTimeoutMs = interactiveTimeoutMs;
}

QString PortalScreenshot::nextToken() {
    // The serial makes the token unique in this run and also tags each call's reply, so
    // callFinished can tell the current reply from a stale one.
    return QStringLiteral("shotwire%1_%2")
        .arg(++m_serial)
        .arg(QRandomGenerator::global()->generate());
}

QString PortalScreenshot::requestPath(const QString& token) const {
    // Where the portal puts the request object, so the answer cannot slip by before the
    // call returns the path.
    QString sender = m_bus.baseService().mid(1);
    // ":1.42" becomes "1_42", matching how the portal names request paths.
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return DesktopPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void PortalScreenshot::listen(const QString& path) {
    m_path = path;
    m_bus.connect(Service, path, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void PortalScreenshot::stopListening() {
    if (!m_path.isEmpty()) {
        m_bus.disconnect(Service, m_path, RequestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        m_path.clear();
    }
}

void PortalScreenshot::request(bool interactive, DeferredScreenCopy::Done done) {
    if (busy()) {
        // Fails from the event loop rather than at once, so done never runs inside request()
        // itself. The running request keeps its own callback.
        QTimer::singleShot(0, this, [done] {
            done(QImage(), QStringLiteral("A screen grab is already waiting for the desktop."));
        });
        return;
    }
    m_done = std::move(done);
    const QString token = nextToken();
    listen(requestPath(token));
    QDBusMessage call = QDBusMessage::createMethodCall(Service, DesktopPath, ScreenshotInterface,
                                                       QStringLiteral("Screenshot"));
    const QVariantMap options{{QStringLiteral("handle_token"), token},
                              {QStringLiteral("interactive"), interactive}};
    // The empty first argument is the parent window.
    call << QString() << options;
    // The D-Bus call and the timer share this bound. An interactive grab gets the longer one,
    // because the user picks the window.
    const int timeout = interactive ? m_interactiveTimeoutMs : m_timeoutMs;
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeout), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher, serial = m_serial] { callFinished(watcher, serial); });
    m_timer.start(timeout);
}

void PortalScreenshot::callFinished(QDBusPendingCallWatcher* watcher, int serial) {
    watcher->deleteLater();
    // A reply with an older serial belongs to a request that has already ended. Without this check
    // it could move the running request's subscription to the old path.
    if (!busy() || serial != m_serial) {
        return;  // the reply of a request given up already
    }
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        if (reply.error().type() == QDBusError::NoReply) {
            return;  // the time-out says so
        }
        finish(QImage(), QStringLiteral("The desktop's screenshot service could not be asked: %1")
                             .arg(reply.error().message()));
        return;
    }
    // Portals older than the handle_token convention choose the path themselves.
    const QString path = reply.value().path();
    if (path != m_path) {
        stopListening();
        listen(path);
    }
}

void PortalScreenshot::onResponse(uint response, const QVariantMap& results) {
    if (!busy()) {
        return;
    }
    if (response != 0) {
        finish(QImage(), refusal(response));
        return;
    }
    QString failure;
    // A missing uri gives an empty string, which take() rejects as not a local file, so done still
    // receives a failure.
    const QImage picture = m_file.take(results.value(QStringLiteral("uri")).toString(), failure);
    finish(picture, failure);
}

void PortalScreenshot::timedOut() {
    if (!busy()) {
        return;
    }
    // Takes down a window picker still open, so no late answer comes without a grab.
    m_bus.send(
        QDBusMessage::createMethodCall(Service, m_path, RequestInterface, QStringLiteral("Close")));
    // Rounded up to whole seconds: 60000 ms reads as 60 seconds.
    const int seconds = (m_timer.interval() + 999) / 1000;
    finish(QImage(), QStringLiteral("The desktop's screenshot service did not answer within "
                                    "%1 %2; no picture was taken.")
                         .arg(seconds)
                         .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds")));
}

void PortalScreenshot::finish(const QImage& picture, const QString& failure) {
    m_timer.stop();
    stopListening();
    // Cleared before the call, so busy() is false inside done and done may start the next request.
    const DeferredScreenCopy::Done done = std::exchange(m_done, nullptr);
    done(picture, failure);
}
