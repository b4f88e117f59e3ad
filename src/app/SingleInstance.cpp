/*
 * Lets a starting copy pass its arguments to a copy that is already running, and lets the running
 * copy receive them. forwardToRunning() sends an encoded argument list over plain sockets.
 * listen() claims the local socket, and connections queue until acceptRequests() turns reading on.
 * readConnection() takes pending connections while fewer than kMaxClients are being served.
 * serve() reads each one through its own InstanceMessage under a deadline, answers "1" and emits
 * argumentsReceived; each socket's destruction frees its place and queues another readConnection()
 * pass.
 */
#include "app/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalServer>
#include <QLocalSocket>
#include <QTimer>
#include <memory>

#include "app/InstanceMessage.h"
#include "launcher/InstanceClient.h"
#include "util/TempFolder.h"

SingleInstance::SingleInstance(const QString& socketPath, QObject* parent)
    : QObject(parent), m_path(socketPath) {}

QString SingleInstance::defaultSocketPath() {
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // An unset runtime variable, or one naming a missing folder, falls back to the private temp
    // folder.
    if (!runtime.isEmpty() && QDir(runtime).exists()) {
        return QDir(runtime).filePath(QStringLiteral("shotwire.sock"));
    }
    return TempFolder::TempFolderPath() + QStringLiteral("instance.sock");
}

bool SingleInstance::forwardToRunning(const QStringList& arguments, int timeoutMs) {
    // Plain sockets: a start asks this before it has an event loop, and making Qt's
    // application object only to ask would delay every start.
    return InstanceClient::sendEncoded(QFile::encodeName(m_path).toStdString(),
                                       InstanceMessage::encode(arguments).toStdString(), timeoutMs);
}

bool SingleInstance::listen() {
    m_server = new QLocalServer(this);
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (!m_server->listen(m_path)) {
        // A socket file left by a copy that crashed: nobody answered forwardToRunning().
        QLocalServer::removeServer(m_path);
        if (!m_server->listen(m_path)) {
            return false;
        }
    }
    connect(m_server, &QLocalServer::newConnection, this, &SingleInstance::readConnection);
    return true;
}

void SingleInstance::acceptRequests() {
    m_accepting = true;
    readConnection();
}

void SingleInstance::readConnection() {
    // Before acceptRequests() nothing is taken, so requests wait in the server's pending queue; at
    // kMaxClients the rest wait until a served socket is destroyed.
    while (m_accepting && m_server && m_clients < kMaxClients) {
        QLocalSocket* socket = m_server->nextPendingConnection();
        if (!socket) {
            return;
        }
        serve(socket);
    }
}

void SingleInstance::serve(QLocalSocket* socket) {
    ++m_clients;
    // Qt must not gather more than one request's worth on its own either.
    socket->setReadBufferSize(InstanceMessage::kMaxBytes + 1);
    auto message = std::make_shared<InstanceMessage>();
    // Parented to the socket, the timer is destroyed with it and cannot fire for a socket that is
    // gone.
    auto* deadline = new QTimer(socket);
    deadline->setSingleShot(true);
    connect(deadline, &QTimer::timeout, socket, [socket] {
        socket->abort();
        socket->deleteLater();
    });
    connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
    connect(socket, &QObject::destroyed, this, [this] {
        --m_clients;
        // Connections that waited for a free place are served now.
        QMetaObject::invokeMethod(this, &SingleInstance::readConnection, Qt::QueuedConnection);
    });
    connect(socket, &QLocalSocket::readyRead, this, [this, socket, message] {
        // Data arriving after the message was complete or invalid is refused.
        if (message->state() != InstanceMessage::State::Incomplete) {
            socket->abort();
            return;
        }
        // Reads at most room() + 1 bytes, one more than room() reports, so any excess reaches
        // feed() instead of lying unread in the socket.
        const QByteArray bytes = socket->read(message->room() + 1);
        switch (message->feed(bytes)) {
            case InstanceMessage::State::Incomplete:
                return;
            case InstanceMessage::State::Invalid:
                socket->abort();
                return;
            case InstanceMessage::State::Complete:
                break;
        }
        socket->write("1");
        socket->flush();
        socket->disconnectFromServer();
        emit argumentsReceived(message->arguments());
    });
    deadline->start(kDeadlineMs);
    // Bytes that arrived before the readyRead connection was made would raise no further signal,
    // so the handler is started by hand.
    if (socket->bytesAvailable() > 0) {
        emit socket->readyRead();
    }
}
