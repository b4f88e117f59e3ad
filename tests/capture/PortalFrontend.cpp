/*
 * Runs the installed xdg-desktop-portal frontend against a test bus. It writes a portal
 * description naming the scripted backend into a temporary folder, then starts the frontend with
 * an environment pointing at that bus, that folder and a made-up desktop name. It then waits until
 * the frontend owns its bus name; the destructor stops the process.
 */
#include "PortalFrontend.h"

#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDeadlineTimer>
#include <QFile>

const QString PortalFrontend::Program = QStringLiteral("/usr/libexec/xdg-desktop-portal");

PortalFrontend::PortalFrontend(const QString& address, const QString& backendName,
                               const QString& backendInterfaces) {
    QFile portal(m_dir.file(QStringLiteral("shotwiretest.portal")));
    if (!portal.open(QIODevice::WriteOnly)) {
        return;
    }
    // UseIn matches the XDG_CURRENT_DESKTOP value set below, which is what ties this backend to
    // the desktop the frontend sees.
    portal.write(QStringLiteral("[portal]\nDBusName=%1\nInterfaces=%2;\nUseIn=shotwiretest\n")
                     .arg(backendName, backendInterfaces)
                     .toUtf8());
    portal.close();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    env.insert(QStringLiteral("XDG_DESKTOP_PORTAL_DIR"), m_dir.path());
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("shotwiretest"));
    m_process.setProcessEnvironment(env);
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    m_process.start(Program, {QStringLiteral("--verbose")});
    if (!m_process.waitForStarted(5000)) {
        return;
    }
    // A connection of its own, dropped again below, used only to ask whether the frontend has
    // taken its name.
    QDBusConnection watch =
        QDBusConnection::connectToBus(address, QStringLiteral("frontend-watch"));
    const QDeadlineTimer deadline(20000);
    while (!deadline.hasExpired() && m_process.state() == QProcess::Running &&
           !watch.interface()
                ->isServiceRegistered(QStringLiteral("org.freedesktop.portal.Desktop"))
                .value()) {
        // The frontend asks the backend, which may live in this process, while it starts.
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("frontend-watch"));
    // A frontend that exited, or a wait that used up the 20 seconds, leaves started() false, as do
    // the early returns above.
    m_started = m_process.state() == QProcess::Running && !deadline.hasExpired();
}

// Asks the process to end first, and kills it only if it has not finished within 5 seconds.
PortalFrontend::~PortalFrontend() {
    m_process.terminate();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        m_process.waitForFinished(5000);
    }
}
