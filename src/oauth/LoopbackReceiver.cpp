/*
 * Serves one OAuth redirect on the loopback address. listen() opens a port, redirectUri() names it
 * for the sign-in page, and each connection is read up to its request line. The first GET of "/"
 * sets m_done, gets a page, closes the server and is emitted as received(). Every other request
 * gets an error page, and each socket deletes itself once it disconnects.
 */
#include "oauth/LoopbackReceiver.h"

#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>
#include <QUrl>

namespace {

const QString kDone =
    QStringLiteral("Shotwire has your sign-in. You can close this page and return to Shotwire.");
const QString kRefused =
    QStringLiteral("The sign-in did not finish. Return to Shotwire to see why.");

}  // namespace

LoopbackReceiver::LoopbackReceiver(QObject* parent)
    : QObject(parent), m_server(new QTcpServer(this)) {
    connect(m_server, &QTcpServer::newConnection, this, &LoopbackReceiver::onNewConnection);
}

LoopbackReceiver::~LoopbackReceiver() = default;

bool LoopbackReceiver::listen() {
    // Port 0 lets the system choose a free port, and redirectUri() reads the chosen one back from
    // the server.
    if (m_server->listen(QHostAddress::LocalHost, 0))
        return true;
    m_error = QStringLiteral("Shotwire could not open a port on 127.0.0.1 for the sign-in: %1.")
                  .arg(m_server->errorString());
    return false;
}

QString LoopbackReceiver::redirectUri() const {
    return QStringLiteral("http://127.0.0.1:%1/").arg(m_server->serverPort());
}

void LoopbackReceiver::close() {
    m_server->close();
}

void LoopbackReceiver::onNewConnection() {
    // Several connections can be waiting at once, so the loop drains them all. Each socket is
    // handled on its own, through its own lambdas.
    while (QTcpSocket* socket = m_server->nextPendingConnection()) {
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        // The timer is parented to the socket, so it goes with the socket. A socket that is still
        // open after kRequestMs is aborted, whether or not it sent anything.
        QTimer::singleShot(kRequestMs, socket, [socket] { socket->abort(); });
    }
}

void LoopbackReceiver::onReadyRead(QTcpSocket* socket) {
    // Without a full line, more than kMaxRequestBytes buffered means the request line is too long,
    // so the socket is dropped. Anything less is kept until more bytes arrive.
    if (!socket->canReadLine() && socket->bytesAvailable() > kMaxRequestBytes) {
        socket->abort();
        return;
    }
    if (!socket->canReadLine())
        return;
    const QByteArray line = socket->readLine(kMaxRequestBytes).trimmed();
    // Only the request line matters: "GET /?code=...&state=... HTTP/1.1".
    const QList<QByteArray> words = line.split(' ');
    if (words.size() != 3 || words[0] != "GET") {
        answer(socket, "405 Method Not Allowed", kRefused);
        return;
    }
    const QUrl target(QString::fromLatin1(words[1]));
    // Once m_done is set, later requests to "/" are refused, so only the first redirect is ever
    // emitted.
    if (target.path() != QLatin1String("/") || m_done) {
        answer(socket, "404 Not Found", kRefused);
        return;
    }
    m_done = true;
    const QUrlQuery query(target);
    const bool granted = query.hasQueryItem(QStringLiteral("code"));
    answer(socket, "200 OK", granted ? kDone : kRefused);
    // Closing the server stops new connections. The socket that was just answered stays open until
    // it disconnects.
    m_server->close();
    emit received(query);
}

void LoopbackReceiver::answer(QTcpSocket* socket, const QByteArray& status, const QString& text) {
    const QByteArray body =
        "<!DOCTYPE html><html><head><meta charset=\"utf-8\"><title>Shotwire"
        "</title></head><body><p>" +
        text.toHtmlEscaped().toUtf8() + "</p></body></html>";
    // Content-Length is the size of the UTF-8 body in bytes. With "Connection: close", the browser
    // expects the socket to close after the body.
    socket->write("HTTP/1.1 " + status +
                  "\r\nContent-Type: text/html; charset=utf-8\r\nConnection: close\r\n"
                  "Content-Length: " +
                  QByteArray::number(body.size()) + "\r\n\r\n" + body);
    socket->disconnectFromHost();
}
