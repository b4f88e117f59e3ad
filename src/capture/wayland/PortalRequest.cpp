/*
 * Drives one portal call that answers through a request object. send() subscribes to Response at
 * the expected path, starts the asynchronous call and starts a single-shot timer. Whichever comes
 * first of a Response, a call error or the timer runs finish(), which stops the timer,
 * unsubscribes and runs the stored callback. The stored callback doubles as the pending flag, so
 * every handler checks pending() first and events after finish() or cancel() do nothing.
 * Destroying the object cancels the call.
 */
#include "capture/wayland/PortalRequest.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QRandomGenerator>

namespace {

const QString RequestInterface = QStringLiteral("org.freedesktop.portal.Request");

}  // namespace

const QString PortalRequest::Service = QStringLiteral("org.freedesktop.portal.Desktop");
const QString PortalRequest::DesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");

PortalRequest::PortalRequest(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &PortalRequest::timedOut);
}

PortalRequest::~PortalRequest() {
    cancel();
}

void PortalRequest::cancel() {
    // Close is sent only while a call is outstanding; without a pending call nothing is closed.
    if (pending()) {
        m_bus.send(QDBusMessage::createMethodCall(Service, m_path, RequestInterface,
                                                  QStringLiteral("Close")));
    }
    m_done = nullptr;
    m_timer.stop();
    stopListening();
}

QString PortalRequest::newToken() {
    // The serial, shared by every PortalRequest, keeps tokens apart within a run; the random part
    // keeps them apart across runs.
    static int serial = 0;
    return QStringLiteral("shotwire%1_%2")
        .arg(++serial)
        .arg(QRandomGenerator::global()->generate());
}

QString PortalRequest::handlePath(const QDBusConnection& bus, const QString& kind,
                                  const QString& token) {
    // A unique bus name such as ":1.42" becomes "1_42", giving paths like
    // /org/freedesktop/portal/desktop/request/1_42/<token>.
    QString sender = bus.baseService().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return DesktopPath + QLatin1Char('/') + kind + QLatin1Char('/') + sender + QLatin1Char('/') +
           token;
}

void PortalRequest::listen(const QString& path) {
    m_path = path;
    m_bus.connect(Service, path, RequestInterface, QStringLiteral("Response"), this,
                  SLOT(onResponse(uint, QVariantMap)));
}

void PortalRequest::stopListening() {
    if (!m_path.isEmpty()) {
        m_bus.disconnect(Service, m_path, RequestInterface, QStringLiteral("Response"), this,
                         SLOT(onResponse(uint, QVariantMap)));
        m_path.clear();
    }
}

void PortalRequest::send(QDBusMessage call, const QString& token, int timeoutMs, Done done) {
    m_done = std::move(done);
    // Subscribed before the call, so an answer cannot slip by before the path comes back.
    listen(handlePath(m_bus, QStringLiteral("request"), token));
    // The D-Bus call and the timer share one bound. When the call itself times out, callFinished
    // leaves the report to the timer, so only one failure is given.
    auto* watcher = new QDBusPendingCallWatcher(m_bus.asyncCall(call, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this, watcher] { callFinished(watcher); });
    m_timer.start(timeoutMs);
}

void PortalRequest::callFinished(QDBusPendingCallWatcher* watcher) {
    // Deleted later because this runs inside the watcher's own finished signal.
    watcher->deleteLater();
    if (!pending()) {
        return;
    }
    const QDBusPendingReply<QDBusObjectPath> reply = *watcher;
    if (reply.isError()) {
        if (reply.error().type() == QDBusError::NoReply) {
            return;  // the time-out says so
        }
        finish(-1, {}, reply.error().message());
        return;
    }
    // Portals older than the handle_token convention choose the path themselves.
    const QString path = reply.value().path();
    if (path != m_path) {
        stopListening();
        listen(path);
    }
}

void PortalRequest::onResponse(uint response, const QVariantMap& results) {
    if (pending()) {
        finish(static_cast<int>(response), results, QString());
    }
}

void PortalRequest::timedOut() {
    if (!pending()) {
        return;
    }
    // Closes the request on the portal side, so the portal stops working on it.
    m_bus.send(
        QDBusMessage::createMethodCall(Service, m_path, RequestInterface, QStringLiteral("Close")));
    // Rounds up to whole seconds: 10000 ms gives 10, and 1500 ms gives 2.
    const int seconds = (m_timer.interval() + 999) / 1000;
    finish(-1, {},
           QStringLiteral("it did not answer within %1 %2")
               .arg(seconds)
               .arg(seconds == 1 ? QStringLiteral("second") : QStringLiteral("seconds")));
}

void PortalRequest::finish(int response, const QVariantMap& results, const QString& failure) {
    m_timer.stop();
    stopListening();
    // Taken out before it runs, so pending() is already false inside the callback and no later
    // Response or time-out can run it a second time.
    const Done done = std::exchange(m_done, nullptr);
    done(response, results, failure);
}
