/*
 * Asks once whether the GlobalShortcuts interface exists by reading its version property, and
 * reports through answered() at most once. A version of 1 or more counts as offered; a lower
 * version, an error reply or a time-out counts as lacking.
 */
#include "capture/wayland/PortalShortcutsProbe.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusVariant>

#include "capture/wayland/PortalRequest.h"

PortalShortcutsProbe::PortalShortcutsProbe(QObject* parent) : QObject(parent) {}

void PortalShortcutsProbe::ask(QDBusConnection bus, int timeoutMs) {
    // A second ask(), or an ask() after settle(), does nothing.
    if (std::exchange(m_asked, true)) {
        return;
    }
    if (!bus.isConnected()) {
        settle(false);
        return;
    }
    QDBusMessage get = QDBusMessage::createMethodCall(
        PortalRequest::Service, PortalRequest::DesktopPath,
        QStringLiteral("org.freedesktop.DBus.Properties"), QStringLiteral("Get"));
    get << QStringLiteral("org.freedesktop.portal.GlobalShortcuts") << QStringLiteral("version");
    // The bus library ends the call with an error reply once the bound has passed.
    auto* watcher = new QDBusPendingCallWatcher(bus.asyncCall(get, timeoutMs), this);
    connect(watcher, &QDBusPendingCallWatcher::finished, this,
            [this](QDBusPendingCallWatcher* call) {
                const QDBusPendingReply<QDBusVariant> version = *call;
                call->deleteLater();
                recordAnswer(version.isValid() && version.value().variant().toUInt() >= 1);
            });
}

void PortalShortcutsProbe::settle(bool offered) {
    m_asked = true;
    // Queued, so answered() is emitted from the event loop after this call has returned.
    QMetaObject::invokeMethod(
        this, [this, offered] { recordAnswer(offered); }, Qt::QueuedConnection);
}

void PortalShortcutsProbe::recordAnswer(bool offered) {
    // Keeps the first answer when both a settle() and a reply arrive.
    if (m_answer != Answer::Unknown) {
        return;
    }
    m_answer = offered ? Answer::Offered : Answer::Lacking;
    emit answered(offered);
}
