/*
 * Runs a dbus-daemon of the test's own and hands out connections to it. The constructor writes the
 * configuration to a temporary file, starts the daemon on it and reads the address the daemon
 * prints. Any failure returns early and leaves the address empty, which started() reports. The
 * destructor disconnects every named connection first and then stops the daemon.
 */
#include "PrivateSessionBus.h"

namespace {

// Policy lets any client send, eavesdrop and own any name. Listening on unix:tmpdir gives each
// daemon a fresh socket under /tmp.
const char* const Config = R"(<!DOCTYPE busconfig PUBLIC
 "-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN"
 "http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd">
<busconfig>
  <type>session</type>
  <listen>unix:tmpdir=/tmp</listen>
  <auth>EXTERNAL</auth>
  <policy context="default">
    <allow send_destination="*" eavesdrop="true"/>
    <allow eavesdrop="true"/>
    <allow own="*"/>
  </policy>
</busconfig>
)";

}  // namespace

PrivateSessionBus::PrivateSessionBus() {
    if (!m_config.open()) {
        return;
    }
    m_config.write(Config);
    // The daemon reads this file by name, so its bytes must reach the disk before the process
    // starts.
    m_config.flush();
    // --nofork keeps the daemon as this QProcess's own child, so terminate() reaches it.
    // --print-address=1 writes the bus address to standard output as one line.
    m_daemon.start(
        QStringLiteral("dbus-daemon"),
        {QStringLiteral("--config-file=") + m_config.fileName(), QStringLiteral("--nofork"),
         QStringLiteral("--nopidfile"), QStringLiteral("--print-address=1")});
    if (!m_daemon.waitForStarted(5000)) {
        return;
    }
    // Waits until a whole line is ready, or until a 5 s wait brings nothing. In that case readLine
    // gives nothing and the address stays empty.
    while (!m_daemon.canReadLine() && m_daemon.waitForReadyRead(5000)) {
    }
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
}

PrivateSessionBus::~PrivateSessionBus() {
    for (const QString& name : m_connections) {
        QDBusConnection::disconnectFromBus(name);
    }
    // Asks politely first, and kills the daemon only if it is still running after 5 s.
    m_daemon.terminate();
    if (!m_daemon.waitForFinished(5000)) {
        m_daemon.kill();
        m_daemon.waitForFinished(5000);
    }
}

QDBusConnection PrivateSessionBus::connect(const QString& purpose) {
    // Shared by every bus in the process, so names such as "portal-1" and "kwin-2" never repeat,
    // even across two buses.
    static int serial = 0;
    const QString name = QStringLiteral("%1-%2").arg(purpose).arg(++serial);
    m_connections << name;
    return QDBusConnection::connectToBus(m_address, name);
}
