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

    // A client must have sent its whole request within this time.
    static constexpr int kDeadlineMs = 2000;
    // Requests read at the same time; a later connection waits in the listen queue.
    static constexpr int kMaxClients = 8;

    // Hands the arguments to a running copy; true when one took them.
    bool forwardToRunning(const QStringList& arguments, int timeoutMs = 1000);
    // Claims the socket for this copy; false when it cannot be made. Later copies can
    // connect at once, and their requests wait until acceptRequests().
    bool listen();
    // Acts on the requests that waited and on every later one. A copy still starting has
    // nothing to act with yet, and a request taken then would be lost.
    void acceptRequests();

  signals:
    void argumentsReceived(const QStringList& arguments);

  private:
    void readConnection();
    void serve(class QLocalSocket* socket);

    int m_clients = 0;
    bool m_accepting = false;

    QString m_path;
    QLocalServer* m_server = nullptr;
};
