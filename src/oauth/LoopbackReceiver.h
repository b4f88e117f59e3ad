#pragma once

#include <QObject>
#include <QString>
#include <QUrlQuery>

class QTcpServer;
class QTcpSocket;

// The redirect target of a desktop sign-in (RFC 8252, section 7.3): a listener on 127.0.0.1
// at a port the system picks, taking the browser's one GET of the redirect path. Anything else
// that connects gets a short answer and is closed; a request that grows past kMaxRequestBytes
// or takes longer than kRequestMs is dropped.
class LoopbackReceiver : public QObject {
    Q_OBJECT
  public:
    static constexpr qsizetype kMaxRequestBytes = 8 * 1024;
    static constexpr int kRequestMs = 10 * 1000;

    explicit LoopbackReceiver(QObject* parent = nullptr);
    ~LoopbackReceiver() override;

    // False with errorText() when no port could be opened.
    bool listen();
    QString redirectUri() const;
    QString errorText() const { return m_error; }
    void close();

  signals:
    // The query of the redirect, once.
    void received(const QUrlQuery& query);

  private:
    void onNewConnection();
    void onReadyRead(QTcpSocket* socket);
    void answer(QTcpSocket* socket, const QByteArray& status, const QString& text);

    QTcpServer* m_server;
    QString m_error;
    bool m_done = false;
};
