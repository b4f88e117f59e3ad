#pragma once

#include <QDBusConnection>
#include <QDBusObjectPath>
#include <QObject>
#include <QStringList>
#include <QVariantMap>

// Hears the portal's Activated signals on a client's connection, in the order the client
// receives them, so a test knows when a later signal has passed the client.
class ShortcutSignalSpy : public QObject {
    Q_OBJECT
  public:
    explicit ShortcutSignalSpy(QDBusConnection bus) {
        qRegisterMetaType<QDBusObjectPath>();
        bus.connect(QStringLiteral("org.freedesktop.portal.Desktop"),
                    QStringLiteral("/org/freedesktop/portal/desktop"),
                    QStringLiteral("org.freedesktop.portal.GlobalShortcuts"),
                    QStringLiteral("Activated"), this,
                    SLOT(onActivated(QDBusObjectPath, QString, qulonglong, QVariantMap)));
    }

    QStringList ids;

  private slots:
    void onActivated(const QDBusObjectPath&, const QString& id, qulonglong, const QVariantMap&) {
        ids << id;
    }
};
