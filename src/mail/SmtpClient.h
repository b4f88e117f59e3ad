#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QSslCertificate>
#include <QSslError>
#include <QString>
#include <QStringList>
#include <QTcpSocket>
#include <QTimer>

#include "mail/MailMessage.h"
#include "mail/SmtpAdvice.h"
#include "mail/SmtpReply.h"
#include "mail/SmtpServer.h"
#include "mail/SmtpTimeouts.h"

class QHostInfo;
class QSslSocket;
class MessageStream;

// An SMTP client that runs in the caller's event loop without ever blocking or nesting it.
// Every connectToServer() and send() ends with exactly one finished(), always emitted from the
// event loop or from cancel(), never from inside the call; disconnectFromServer() ends with
// disconnected(). One message at a time; a connection stays open between messages
// and authenticates at most once.
//
// On the wire, per message: RSET; the sign-in when the account asks for it and this connection
// has not signed in yet (with a password: AUTH LOGIN, or AUTH PLAIN where only that is offered;
// with OAuth 2.0: AUTH XOAUTH2, or AUTH OAUTHBEARER where only that is offered); MAIL FROM; one
// RCPT TO per recipient; DATA; the message; ".". Neither a password nor a token crosses an
// unencrypted connection unless the account's security is None. A message larger than the
// server's SIZE is refused before RSET.
class SmtpClient : public QObject {
    Q_OBJECT
  public:
    explicit SmtpClient(QObject* parent = nullptr);
    ~SmtpClient() override;

    // Takes effect at the next connection.
    void setServer(const SmtpServer& server) { m_server = server; }
    // A fresh bearer token for the next sign-in, on this connection or the next.
    void setAccessToken(const QString& token) { m_server.accessToken = token; }
    SmtpServer server() const { return m_server; }
    void setTimeouts(const SmtpTimeouts& timeouts) { m_timeouts = timeouts; }
    // Certificate authorities trusted besides the system's store; tests add their own here.
    void addCaCertificates(const QList<QSslCertificate>& certificates);

    bool isConnected() const;
    bool isBusy() const { return m_operation != Operation::None; }
    // True when the last send failed after the whole message and its final "." had gone out,
    // before the server's reply came (closed, timed out, garbled or cancelled): the server may
    // have taken the message, and RFC 1047 leaves no way to ask.
    bool messageMayHaveArrived() const { return m_mayHaveArrived; }
    // True when the last send failed because the server refused the bearer token: a fresh
    // token may get through.
    bool tokenRefused() const { return m_tokenRefused; }

    void connectToServer();
    // Connects first when needed.
    void send(const MailMessage& message);
    // QUIT when connected, then close; "Disconnecting." and "Disconnected." in any case.
    void disconnectFromServer();
    // Closes the socket at once, without QUIT; a connect or send in progress fails.
    void cancel();

  signals:
    void status(const QString& text);
    // Around the writing of a message's data.
    void workBegin();
    // The attachment encoder's counters: bytes of the current attachment encoded so far (in
    // steps of 57, one base64 line) out of its size.
    void work(qint64 encoded, qint64 total);
    void workEnd();
    void finished(bool success, const QString& errorText);
    void disconnected();

  private:
    enum class Operation { None, Connect, Send, Disconnect };
    enum class Step {
        Idle,
        Resolving,
        Connecting,
        Greeting,
        Ehlo,
        Helo,
        StartTls,
        TlsHandshake,
        Rset,
        AuthLogin,
        AuthUser,
        AuthPassword,
        AuthPlain,
        AuthToken,
        AuthTokenError,
        MailFrom,
        RcptTo,
        Data,
        Message,
        DataEnd,
        Quit,
    };

    // Connection.
    void beginConnect();
    void onLookedUp(const QHostInfo& info);
    void connectToNextAddress();
    void createSocket();
    void createTlsSocket();
    void onConnected();
    void onEncrypted();
    void onReadyRead();
    QString replyProblemText() const;
    bool mayComeUnasked(const SmtpReply& reply) const;
    void onSocketError();
    void onSocketClosed();
    void handleReply(const SmtpReply& reply);
    void handleConnectReply(const SmtpReply& reply);
    void sendHello(const char* verb);
    void afterHello();
    bool offers(const QString& keyword, const QString& value = QString()) const;
    qint64 sizeLimit() const;
    void connectDone();

    // One message.
    QString checkMessage(const MailMessage& message) const;
    static QStringList allAddresses(const MailMessage& message);
    qint64 leastMessageBytes() const;
    void sendRset();
    void signIn();
    void signInByToken();
    QByteArray tokenResponse() const;
    bool handleSignInReply(const SmtpReply& reply);
    void handleSendReply(const SmtpReply& reply);
    void sendMailFrom();
    void sendNextRecipient();
    void beginData();
    void pump();
    bool reportProgress();
    void endData();

    // Shared.
    void command(const QByteArray& line, Step next, int timeout);
    QString loggedCommand(const QByteArray& line) const;
    void startTimer(int milliseconds);
    void onTimeout();
    QString currentCommand() const;
    void failReply(const SmtpReply& reply);
    void failConnection(const QString& text);
    void failNetwork(const QString& text);
    SmtpAdvice::Stage adviceStage() const;
    static QString withAdvice(const QString& text, const QString& advice);
    void noteUnansweredEnd();
    void finishSoon(const QString& text);
    void refuseBusy();
    void finishOperation(bool success, const QString& text);
    void finishDisconnect();
    void closeSocket();
    QSslSocket* tlsSocket() const;

    SmtpServer m_server;
    SmtpTimeouts m_timeouts;
    QList<QSslCertificate> m_extraCa;

    QTcpSocket* m_socket = nullptr;  // a QSslSocket unless the server is spoken to in the clear
    QTimer m_timer;
    int m_lookupId = -1;
    QList<QHostAddress> m_addresses;
    Operation m_operation = Operation::None;
    quint64 m_operationSerial = 0;
    Step m_step = Step::Idle;
    // A command (or the greeting) is waiting for its reply. Replies that come without one
    // waiting are not taken as the answer to the next command.
    bool m_replyDue = false;
    bool m_connected = false;
    bool m_encrypted = false;
    bool m_authenticated = false;
    bool m_mayHaveArrived = false;
    bool m_tokenRefused = false;
    bool m_oauthBearer = false;  // the token went by OAUTHBEARER, not XOAUTH2
    SmtpReplyReader m_replies;
    QStringList m_extensions;
    qint64 m_sizeLimit = 0;
    QStringList m_sslErrors;

    MailMessage m_message;
    MessageStream* m_stream = nullptr;
    int m_recipient = 0;
    bool m_working = false;
    int m_reportedAttachment = -1;
    qint64 m_reportedEncoded = -1;
    QByteArray m_chunk;
    QByteArray m_tail;  // the last two bytes of message data written
};
