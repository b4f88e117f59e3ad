/*
 * Plays a desktop portal that is slow to answer, owning the portal name at the desktop path and
 * every path under it. Each Properties.Get is counted and held without a reply until answerVersion
 * or answerUnknownInterface answers all of them at once. CreateSession is counted and answered
 * with a fixed request path, but no Response ever follows.
 */
#include "ScriptedLatePortal.h"

#include <QDBusObjectPath>
#include <QDBusVariant>

namespace {

const QString DesktopPath = QStringLiteral("/org/freedesktop/portal/desktop");

}  // namespace

ScriptedLatePortal::ScriptedLatePortal(QDBusConnection bus) : m_bus(std::move(bus)) {
    // SubPath lets calls on request paths below the desktop path reach handleMessage too.
    m_registered = m_bus.registerService(QStringLiteral("org.freedesktop.portal.Desktop")) &&
                   m_bus.registerVirtualObject(DesktopPath, this, QDBusConnection::SubPath);
}

QString ScriptedLatePortal::introspect(const QString&) const {
    return QString();
}

void ScriptedLatePortal::answerVersion(uint version) {
    // std::exchange empties the list before replying, so a question that comes in later waits for
    // the next answer and no question is answered twice.
    for (const QDBusMessage& held : std::exchange(m_held, {})) {
        // Get's reply is a variant, so the version is wrapped in one.
        m_bus.send(held.createReply(QVariant::fromValue(QDBusVariant(version))));
    }
}

void ScriptedLatePortal::answerUnknownInterface() {
    for (const QDBusMessage& held : std::exchange(m_held, {})) {
        m_bus.send(held.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                         QStringLiteral("No such interface")));
    }
}

bool ScriptedLatePortal::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    // The question is counted at once, even though the reply may never come.
    if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties") &&
        message.member() == QLatin1String("Get")) {
        ++questions;
        message.setDelayedReply(true);
        m_held << message;
        return true;
    }
    // Matches CreateSession on any interface.
    if (message.member() == QLatin1String("CreateSession")) {
        ++sessionsAsked;
        m_bus.send(message.createReply(
            QVariant::fromValue(QDBusObjectPath(DesktopPath + QStringLiteral("/request/held")))));
        return true;
    }
    // Returning false leaves any other call to Qt's own handling.
    return false;
}
