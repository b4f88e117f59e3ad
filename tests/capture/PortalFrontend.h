#pragma once

#include <QProcess>
#include <QString>

#include "common/TempDir.h"

// The installed xdg-desktop-portal frontend, run on a test bus with only the scripted
// backend of a made-up desktop to hand requests to. Stopped with the object.
class PortalFrontend {
  public:
    static const QString Program;

    // Starts the frontend on the bus at `address` and waits until it owns its name.
    PortalFrontend(const QString& address, const QString& backendName,
                   const QString& backendInterfaces);
    ~PortalFrontend();

    bool started() const { return m_started; }
    QString log() { return QString::fromLocal8Bit(m_process.readAll()); }

  private:
    TempDir m_dir;
    QProcess m_process;
    bool m_started = false;
};
