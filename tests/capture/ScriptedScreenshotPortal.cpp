/*
 * Plays the desktop screenshot portal. A Screenshot call is recorded and answered at once with a
 * request object path. Unless `answer` is Never, a Request.Response signal follows on that path
 * after delayMs: code 0 with the uri, 1, or 2. Close calls on request objects are recorded and
 * answered with an empty reply.
 */
#include "ScriptedScreenshotPortal.h"

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QTimer>

namespace {

const QString DesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");

}  // namespace

ScriptedScreenshotPortal::ScriptedScreenshotPortal(QDBusConnection bus) : m_bus(std::move(bus)) {
    m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
                   m_bus.registerVirtualObject(DesktopPath, this, QDBusConnection::SubPath);
}

QString ScriptedScreenshotPortal::introspect(const QString&) const {
    return QString();
}

// By default this builds the path a portal derives from the caller: the unique name without its
// colon, dots turned to underscores, then the handle_token. For example, ":1.42" with "t7" gives
// ".../request/1_42/t7". ownPath instead gives a path the caller cannot predict, numbered by the
// calls recorded so far, so the first call gets r1.
QString ScriptedScreenshotPortal::RequestPath(const QDBusMessage& message,
                                              const QString& token) const {
    if (ownPath) {
        return DesktopPath + QStringLiteral("/request/chosen/r") + QString::number(calls.size());
    }
    QString sender = message.service().mid(1);
    sender.replace(QLatin1Char('.'), QLatin1Char('_'));
    return DesktopPath + QStringLiteral("/request/") + sender + QLatin1Char('/') + token;
}

void ScriptedScreenshotPortal::Screenshot(const QDBusMessage& message) {
    const QVariantMap options = qdbus_cast<QVariantMap>(message.arguments().value(1));
    calls << options;
    const QString path =
        RequestPath(message, options.value(QStringLiteral("handle_token")).toString());
    // The reply comes before any Response, so the caller learns the path before the signal is
    // sent.
    m_bus.send(message.createReply(QVariant::fromValue(QDBusObjectPath(path))));
    if (answer == Answer::Never) {
        return;
    }
    // Uri gives 0, Cancelled gives 1, and any other answer gives 2.
    const uint code = answer == Answer::Uri ? 0 : answer == Answer::Cancelled ? 1 : 2;
    const QVariantMap results =
        code == 0 ? QVariantMap{{QStringLiteral("uri"), uri}} : QVariantMap{};
    // A little later, as a real portal answers once its picture is written.
    QTimer::singleShot(delayMs, [bus = m_bus, path, code, results]() mutable {
        QDBusMessage signal = QDBusMessage::createSignal(
            path, QStringLiteral("org.freedesktop.portal.Request"), QStringLiteral("Response"));
        // The Response arguments are a uint code followed by a string-to-variant map.
        signal << code << results;
        bus.send(signal);
    });
}

bool ScriptedScreenshotPortal::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.member() == QLatin1String("Screenshot") &&
        message.interface() == QLatin1String("org.freedesktop.portal.Screenshot")) {
        Screenshot(message);
        return true;
    }
    if (message.member() == QLatin1String("Close") &&
        message.interface() == QLatin1String("org.freedesktop.portal.Request")) {
        // The path is recorded so a test can check which request was closed.
        closed << message.path();
        m_bus.send(message.createReply());
        return true;
    }
    return false;
}
