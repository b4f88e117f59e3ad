#pragma once

#include <QObject>
#include <QStringList>

class QLocalServer;

// Keeps one running copy per user. A later start hands its arguments over a local socket
// that only this user can reach, and the running copy acts on them.
class SingleInstance : public QObject {
    Q_OBJECT
  public:
    // socketPath: a file path inside a folder only this user can enter.
    explicit SingleInstance(const QString& socketPath, QObject* parent = nullptr);

    // The socket path for this user: $XDG_RUNTIME_DIR when set, else the private temp folder.
    static QString defaultSocketPath();

    // Hands the arguments to a running copy; true when one took them.
    bool forwardToRunning(const QStringList& arguments, int timeoutMs = 1000);
    // Starts listening for later copies; false when the socket cannot be made.
    bool listen();

  signals:
    void argumentsReceived(const QStringList& arguments);

  private:
    void readConnection();

    QString m_path;
    QLocalServer* m_server = nullptr;
};
