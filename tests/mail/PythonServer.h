#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

#include "common/TempDir.h"

// One of the Python SMTP servers of this folder, run with Debian's /usr/bin/python3 (which has
// aiosmtpd) on a free port of 127.0.0.1, with its own log and folder for received messages.
// The process is killed when the object goes.
class PythonServer {
  public:
    PythonServer(const QString& script, const QStringList& arguments);
    ~PythonServer();

    bool started() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    QString startError() const { return m_error; }

    // The lines logged so far.
    QStringList log() const;
    // Waits (running the event loop) until the log holds a line equal to the given one.
    bool waitForLogLine(const QString& line, int milliseconds = 10000) const;
    // The saved messages, in the order received.
    QStringList messageFiles() const;

    static QString scriptPath(const QString& name);

  private:
    TempDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
