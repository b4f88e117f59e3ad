#pragma once

#include <QDBusConnection>
#include <QProcess>
#include <QString>
#include <QTemporaryFile>

// A D-Bus session bus of the test's own, so a scripted portal can own the portal's name
// without meeting the desktop's. It starts no services: an installed portal must not be
// activated in the scripted one's place. Stopped with the object.
class PrivateSessionBus {
  public:
    PrivateSessionBus();
    ~PrivateSessionBus();

    bool started() const { return !m_address.isEmpty(); }
    // For a process of its own to join the bus.
    const QString& address() const { return m_address; }
    // A new connection to the bus under a name unique in this process.
    QDBusConnection connect(const QString& purpose);

  private:
    QTemporaryFile m_config;
    QProcess m_daemon;
    QString m_address;
    QStringList m_connections;
};
