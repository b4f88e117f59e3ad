#include "mail/SmtpClient.h"

#include <QCoreApplication>
#include <QHostInfo>
#include <QRegularExpression>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QThreadPool>
#include <QTimer>
#include <QUrl>

#include <mutex>

#include "mail/MessageStream.h"
#include "mail/OutgoingMessage.h"
#include "mail/SmtpAdvice.h"
#include "mail/SmtpLog.h"

namespace {

constexpr int kTlsWarmUpDelayMs = 1000;

// Data is handed to the socket in chunks while less than this waits in its buffers, so each
// turn of the event loop does a bounded amount of work.
constexpr qint64 kChunkBytes = 64 * 1024;
constexpr qint64 kHighWater = 512 * 1024;
constexpr qint64 kBase64LineBytes = 57;
constexpr qint64 kReadBytes = 16 * 1024;

QString seconds(int milliseconds) {
    return QString::number(milliseconds / 1000.0);
}

QString quoted(const QString& text) {
    return QStringLiteral("\"%1\"").arg(text);
}

// No blanks, controls or angle brackets: they would break the envelope's command lines. No
// comma: the header would read it as two addresses.
bool validAddress(const QString& address) {
    if (address.isEmpty())
        return false;
    for (const QChar c : address) {
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7f || c == QLatin1Char('<') ||
            c == QLatin1Char('>') || c == QLatin1Char(','))
            return false;
    }
    return true;
}

bool asciiOnly(QStringView text) {
    for (const QChar c : text) {
        if (c.unicode() > 0x7f)
            return false;
    }
    return true;
}

// The header writes a non-ASCII domain in its ASCII form; the envelope must name the same one.
QByteArray envelopeAddress(const QString& address) {
    const qsizetype at = address.lastIndexOf(QLatin1Char('@'));
    if (at < 0 || asciiOnly(address))
        return address.toUtf8();
    const QByteArray domain = QUrl::toAce(address.mid(at + 1));
    return address.left(at).toUtf8() + '@' +
           (domain.isEmpty() ? address.mid(at + 1).toUtf8() : domain);
}

QString ehloDomain(const QHostAddress& local) {
    if (local.protocol() == QAbstractSocket::IPv6Protocol) {
        bool isV4 = false;
        const quint32 v4 = local.toIPv4Address(&isV4);
        if (!isV4)
            return QStringLiteral("[IPv6:%1]").arg(local.toString());
        return QStringLiteral("[%1]").arg(QHostAddress(v4).toString());
    }
    return QStringLiteral("[%1]").arg(local.toString());
}

}  // namespace

SmtpClient::SmtpClient(QObject* parent) : QObject(parent) {
    // The first TLS socket loads OpenSSL, which would hold up the event loop for tens of
    // milliseconds at the first send: load it in the background while the window waits.
    // Building the default configuration (ciphers, curves) is the larger part of that. Not
    // at once: a client made during the program's start would compete with it for the
    // library loader and both cores.
    static std::once_flag tlsLoaded;
    std::call_once(tlsLoaded, [] {
        QTimer::singleShot(kTlsWarmUpDelayMs, QCoreApplication::instance(), [] {
            QThreadPool::globalInstance()->start([] {
                QSslSocket::supportsSsl();
                (void)QSslConfiguration::defaultConfiguration();
            });
        });
    });
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SmtpClient::onTimeout);
}

SmtpClient::~SmtpClient() {
    if (m_lookupId >= 0)
        QHostInfo::abortHostLookup(m_lookupId);
    delete m_stream;
}

void SmtpClient::addCaCertificates(const QList<QSslCertificate>& certificates) {
    m_extraCa += certificates;
}

bool SmtpClient::isConnected() const {
    return m_connected && m_socket != nullptr &&
           m_socket->state() == QAbstractSocket::ConnectedState;
}

// ---- operations ------------------------------------------------------------------------

void SmtpClient::connectToServer() {
    if (isBusy()) {
        refuseBusy();
        return;
    }
    m_operation = Operation::Connect;
    ++m_operationSerial;
    if (isConnected()) {
        finishSoon(QString());  // nothing to do: report success from the event loop
        return;
    }
    beginConnect();
}

void SmtpClient::send(const MailMessage& message) {
    if (isBusy()) {
        refuseBusy();
        return;
    }
    m_operation = Operation::Send;
    ++m_operationSerial;
    m_mayHaveArrived = false;
    m_tokenRefused = false;
    m_message = OutgoingMessage::prepared(message);
    const QString problem = checkMessage(m_message);
    if (!problem.isEmpty()) {
        finishSoon(problem);
        return;
    }
    // The encoder starts now and runs ahead while the connection and the envelope are made.
    m_stream = new MessageStream(this);
    if (!m_stream->start(m_message)) {
        finishSoon(m_stream->errorText());
        return;
    }
    if (isConnected())
        sendRset();
    else
        beginConnect();
}

void SmtpClient::disconnectFromServer() {
    if (m_operation == Operation::Disconnect)
        return;
    if (isBusy())
        cancel();
    emit status(QStringLiteral("Disconnecting."));
    if (!isConnected()) {
        finishDisconnect();
        return;
    }
    m_operation = Operation::Disconnect;
    command("QUIT", Step::Quit, m_timeouts.quit);
}

void SmtpClient::cancel() {
    if (m_operation == Operation::Disconnect) {
        finishDisconnect();
        return;
    }
    const bool running = isBusy();
    noteUnansweredEnd();
    closeSocket();
    if (running)
        finishOperation(false, QStringLiteral("Sending was cancelled."));
}

QStringList SmtpClient::allAddresses(const MailMessage& message) {
    QStringList addresses{message.from.address};
    for (const MailAddress& recipient : message.recipients)
        addresses << recipient.address;
    return addresses;
}

QString SmtpClient::checkMessage(const MailMessage& message) const {
    if (message.recipients.isEmpty())
        return QStringLiteral("The message has no recipients.");
    if (!validAddress(message.from.address))
        return QStringLiteral("The sender address %1 is not valid.")
            .arg(quoted(message.from.address));
    for (const MailAddress& recipient : message.recipients) {
        if (!validAddress(recipient.address))
            return QStringLiteral("The recipient address %1 is not valid.")
                .arg(quoted(recipient.address));
    }
    // Such a mailbox name needs SMTPUTF8 end to end, header included, which this client does
    // not write: refused here rather than sent as bytes a server may read another way.
    for (const QString& address : allAddresses(message)) {
        if (!asciiOnly(QStringView(address).left(address.lastIndexOf(QLatin1Char('@')))))
            return QStringLiteral(
                       "The address %1 has characters other than ASCII before the @; "
                       "Shotwire cannot send mail to or from such an address yet.")
                .arg(quoted(address));
    }
    return QString();
}

// ---- connection ------------------------------------------------------------------------

void SmtpClient::beginConnect() {
    closeSocket();
    if (m_server.host.trimmed().isEmpty()) {
        finishSoon(QStringLiteral("No SMTP server is set."));
        return;
    }
    const QHostAddress numeric(m_server.host);
    if (!numeric.isNull()) {
        m_addresses = {numeric};
        connectToNextAddress();
        return;
    }
    emit status(QStringLiteral("Resolving hostname %1.").arg(m_server.host));
    if (!isBusy())
        return;  // a handler cancelled
    m_step = Step::Resolving;
    m_lookupId = QHostInfo::lookupHost(m_server.host, this, &SmtpClient::onLookedUp);
}

void SmtpClient::onLookedUp(const QHostInfo& info) {
    m_lookupId = -1;
    if (m_step != Step::Resolving)
        return;
    m_addresses.clear();
    // IPv4 first: local servers often listen there only, and "localhost" names both.
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            m_addresses.append(address);
    }
    for (const QHostAddress& address : info.addresses()) {
        if (address.protocol() != QAbstractSocket::IPv4Protocol)
            m_addresses.append(address);
    }
    if (info.error() != QHostInfo::NoError || m_addresses.isEmpty()) {
        failNetwork(QStringLiteral("Could not resolve the host name %1: %2.")
                        .arg(m_server.host, info.errorString()));
        return;
    }
    connectToNextAddress();
}

void SmtpClient::connectToNextAddress() {
    const QHostAddress address = m_addresses.takeFirst();
    emit status(QStringLiteral("Connecting to %1.").arg(address.toString()));
    if (!isBusy())
        return;  // a handler cancelled
    createSocket();
    m_step = Step::Connecting;
    qCDebug(lcSmtp).noquote() << "connecting to" << address.toString() << "port" << m_server.port
                              << "as" << m_server.host;
    startTimer(m_timeouts.connect);
    if (m_server.security == SmtpSecurity::SslTls)
        tlsSocket()->connectToHostEncrypted(address.toString(), m_server.port, m_server.host);
    else
        m_socket->connectToHost(address, m_server.port);
}

void SmtpClient::createSocket() {
    m_replies.clear();
    m_sslErrors.clear();
    // A server spoken to in the clear never gets TLS on this connection, and a TLS socket
    // loads OpenSSL first: tens of milliseconds on the window's thread at the first send.
    if (m_server.security == SmtpSecurity::None) {
        m_socket = new QTcpSocket(this);
    } else {
        createTlsSocket();
    }
    connect(m_socket, &QTcpSocket::connected, this, &SmtpClient::onConnected);
    connect(m_socket, &QTcpSocket::readyRead, this, &SmtpClient::onReadyRead);
    connect(m_socket, &QTcpSocket::bytesWritten, this, &SmtpClient::pump);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &SmtpClient::onSocketError);
    connect(m_socket, &QTcpSocket::disconnected, this, &SmtpClient::onSocketClosed);
}

void SmtpClient::createTlsSocket() {
    auto* socket = new QSslSocket(this);
    m_socket = socket;
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    tls.setPeerVerifyMode(QSslSocket::VerifyPeer);
    if (!m_extraCa.isEmpty())
        tls.setCaCertificates(QSslConfiguration::systemCaCertificates() + m_extraCa);
    socket->setSslConfiguration(tls);
    socket->setPeerVerifyName(m_server.host);
    connect(socket, &QSslSocket::encrypted, this, &SmtpClient::onEncrypted);
    connect(socket, &QSslSocket::encryptedBytesWritten, this, &SmtpClient::pump);
    connect(socket, &QSslSocket::sslErrors, this, [this](const QList<QSslError>& errors) {
        for (const QSslError& error : errors)
            m_sslErrors << error.errorString();
    });
}

QSslSocket* SmtpClient::tlsSocket() const {
    return qobject_cast<QSslSocket*>(m_socket);
}

void SmtpClient::onConnected() {
    emit status(QStringLiteral("Connected."));
    if (m_socket == nullptr)
        return;  // a handler cancelled
    // Each command, and the dot that ends a message, is a small segment the server must answer
    // before anything else goes out: held back for the acknowledgement of the one before, it
    // would wait out the peer's delayed acknowledgement, message after message.
    m_socket->setSocketOption(QAbstractSocket::LowDelayOption, 1);
    m_step = Step::Greeting;
    m_replyDue = true;
    startTimer(m_timeouts.greeting);
}

void SmtpClient::onEncrypted() {
    m_encrypted = true;
    if (m_step != Step::TlsHandshake)
        return;  // implicit TLS: the greeting comes next
    sendHello("EHLO");
}

void SmtpClient::onReadyRead() {
    QTcpSocket* socket = m_socket;
    if (socket == nullptr)
        return;
    // Everything read here arrived before any command this call sends, so at most one reply
    // answers the command that was waiting; another one was not asked for, and taking it as
    // the answer to the next command would put the whole conversation one reply out of step.
    bool answerDue = m_replyDue;
    // In bounded pieces: a flood that has piled up in the socket is refused after its first
    // piece, not copied whole.
    while (socket == m_socket && socket->bytesAvailable() > 0) {
        m_replies.append(socket->read(kReadBytes));
        SmtpReply reply;
        while (socket == m_socket && m_replies.next(&reply)) {
            if (!answerDue && !mayComeUnasked(reply)) {
                failConnection(QStringLiteral("The mail server sent %1 without being asked.")
                                   .arg(quoted(reply.text())));
                return;
            }
            answerDue = false;
            m_replyDue = false;
            // Line by line and whole, so the log shows every extension EHLO offered; the
            // reader has already bounded the reply's lines and bytes.
            for (const QString& line : reply.lines)
                qCDebug(lcSmtp).noquote() << "S:" << reply.code << line;
            handleReply(reply);
        }
        if (socket != m_socket || m_replies.problem() == SmtpReplyReader::Problem::None)
            continue;
        // A disconnect ends with disconnected() whatever the server says to QUIT.
        if (m_step == Step::Quit)
            finishDisconnect();
        else
            failConnection(replyProblemText());
        return;
    }
}

// RFC 5321 lets a server say 421 at any moment before it closes; while the message data goes
// out, a server may also refuse it early.
bool SmtpClient::mayComeUnasked(const SmtpReply& reply) const {
    return reply.code == 421 || m_step == Step::Message;
}

QString SmtpClient::replyProblemText() const {
    const SmtpReplyReader::Problem problem = m_replies.problem();
    if (problem == SmtpReplyReader::Problem::NotSmtp)
        return QStringLiteral("The mail server sent an answer that is not SMTP.");
    const QString limit =
        problem == SmtpReplyReader::Problem::TooManyLines
            ? QStringLiteral("more than %1 lines").arg(SmtpReplyReader::kMaxLines)
            : QStringLiteral("more than %1 KB").arg(SmtpReplyReader::kMaxBytes / 1024);
    const QString asked = currentCommand();
    return asked.isEmpty()
               ? QStringLiteral("The mail server sent a reply that is too long (%1).").arg(limit)
               : QStringLiteral("The mail server's reply to %1 is too long (%2).")
                     .arg(asked, limit);
}

void SmtpClient::handleReply(const SmtpReply& reply) {
    m_timer.stop();
    switch (m_step) {
        case Step::Greeting:
        case Step::Ehlo:
        case Step::Helo:
        case Step::StartTls:
            handleConnectReply(reply);
            return;
        case Step::Quit:
            finishDisconnect();
            return;
        case Step::Rset:
        case Step::AuthLogin:
        case Step::AuthUser:
        case Step::AuthPassword:
        case Step::AuthPlain:
        case Step::AuthToken:
        case Step::AuthTokenError:
        case Step::MailFrom:
        case Step::RcptTo:
        case Step::Data:
        case Step::DataEnd:
            handleSendReply(reply);
            return;
        default:
            // Nothing was asked: a server that speaks now (during the data, or while idle)
            // is closing the transaction on its side.
            failConnection(
                QStringLiteral("The mail server broke off with %1.").arg(quoted(reply.text())));
            return;
    }
}

void SmtpClient::handleConnectReply(const SmtpReply& reply) {
    if (m_step == Step::Greeting && reply.code == 220) {
        sendHello("EHLO");
    } else if (m_step == Step::Ehlo && reply.code == 250) {
        m_extensions = reply.lines.mid(1);
        m_sizeLimit = sizeLimit();
        afterHello();
    } else if (m_step == Step::Ehlo && reply.code >= 500 && !m_encrypted) {
        sendHello("HELO");
    } else if (m_step == Step::Helo && reply.code == 250) {
        m_extensions.clear();
        m_sizeLimit = 0;
        afterHello();
    } else if (m_step == Step::StartTls && reply.code == 220) {
        // Anything the server sent after its 220 came in the clear and must not be trusted.
        m_replies.clear();
        m_step = Step::TlsHandshake;
        startTimer(m_timeouts.command);
        tlsSocket()->startClientEncryption();
    } else {
        failConnection(withAdvice(QStringLiteral("The mail server answered %1 with %2.")
                                      .arg(currentCommand(), quoted(reply.text())),
                                  SmtpAdvice::forReply(SmtpAdvice::Stage::Other, reply)));
    }
}

void SmtpClient::sendHello(const char* verb) {
    const QByteArray domain = ehloDomain(m_socket->localAddress()).toUtf8();
    command(QByteArray(verb) + ' ' + domain, qstrcmp(verb, "EHLO") == 0 ? Step::Ehlo : Step::Helo,
            m_timeouts.command);
}

// RFC 1870: "SIZE" with the largest message the server takes; none or 0 means no limit.
qint64 SmtpClient::sizeLimit() const {
    static const QRegularExpression size(QStringLiteral("^SIZE\\s+(\\d{1,15})\\s*$"),
                                         QRegularExpression::CaseInsensitiveOption);
    for (const QString& line : m_extensions) {
        const QRegularExpressionMatch match = size.match(line);
        if (match.hasMatch())
            return match.captured(1).toLongLong();
    }
    return 0;
}

// What the message takes on the wire at the least: the base64 lines of its attachments
// (76 characters and CR LF for each 57 bytes) and its text. The headers and the MIME
// boundaries come on top, so a message this count refuses is too large for certain.
qint64 SmtpClient::leastMessageBytes() const {
    qint64 total = 0;
    for (int i = 0; i < m_stream->attachmentCount(); ++i) {
        const qint64 size = m_stream->attachmentSize(i);
        const qint64 lines = size / kBase64LineBytes;
        const qint64 rest = size % kBase64LineBytes;
        total += lines * 78 + (rest > 0 ? (rest + 2) / 3 * 4 + 2 : 0);
    }
    for (const QString& line : m_message.body)
        total += line.toUtf8().size() + 2;
    return total;
}

bool SmtpClient::offers(const QString& keyword, const QString& value) const {
    static const QRegularExpression separators(QStringLiteral("[ =]"));
    for (const QString& line : m_extensions) {
        const QStringList words = line.toUpper().split(separators, Qt::SkipEmptyParts);
        if (words.value(0) == keyword && (value.isEmpty() || words.mid(1).contains(value)))
            return true;
    }
    return false;
}

void SmtpClient::afterHello() {
    const SmtpSecurity security = m_server.security;
    const bool wantsTls =
        security == SmtpSecurity::StartTlsWhenOffered || security == SmtpSecurity::StartTlsRequired;
    if (wantsTls && !m_encrypted && offers(QStringLiteral("STARTTLS"))) {
        command("STARTTLS", Step::StartTls, m_timeouts.command);
        return;
    }
    if (security == SmtpSecurity::StartTlsRequired && !m_encrypted) {
        failConnection(QStringLiteral(
            "The mail server does not offer STARTTLS, which the account's security requires."));
        return;
    }
    if (m_server.authenticate && !m_encrypted && security != SmtpSecurity::None) {
        failConnection(QStringLiteral(
            "The mail server offers no encryption, and the password is not sent in the clear. "
            "Set the account's security to \"None\" to allow that."));
        return;
    }
    connectDone();
}

void SmtpClient::connectDone() {
    m_connected = true;
    m_step = Step::Idle;
    if (m_operation == Operation::Send)
        sendRset();
    else
        finishOperation(true, QString());
}

void SmtpClient::onSocketError() {
    if (m_socket == nullptr)
        return;
    if (m_step == Step::Quit) {
        finishDisconnect();
        return;
    }
    const QAbstractSocket::SocketError error = m_socket->error();
    if (!m_sslErrors.isEmpty()) {
        failConnection(QStringLiteral("The certificate of %1 was not accepted: %2.")
                           .arg(m_server.host, m_sslErrors.join(QStringLiteral("; "))));
    } else if (error == QAbstractSocket::SslHandshakeFailedError ||
               error == QAbstractSocket::SslInternalError ||
               error == QAbstractSocket::SslInvalidUserDataError) {
        failConnection(QStringLiteral("The secure connection to %1 failed: %2.")
                           .arg(m_server.host, m_socket->errorString()));
    } else if (m_step == Step::Connecting && !m_addresses.isEmpty()) {
        closeSocket();
        connectToNextAddress();
    } else if (m_step == Step::Connecting) {
        failNetwork(QStringLiteral("Could not connect to %1 port %2: %3.")
                        .arg(m_server.host)
                        .arg(m_server.port)
                        .arg(m_socket->errorString()));
    } else {
        onSocketClosed();
    }
}

void SmtpClient::onSocketClosed() {
    if (m_socket == nullptr)
        return;
    if (m_step == Step::Quit) {
        finishDisconnect();
        return;
    }
    if (m_step == Step::Idle) {
        closeSocket();  // dropped between messages: the next send connects again
        return;
    }
    failNetwork(m_step == Step::Message
                    ? QStringLiteral("The mail server closed the connection during the message.")
                    : QStringLiteral("The mail server closed the connection before answering %1.")
                          .arg(currentCommand()));
}

// ---- one message -----------------------------------------------------------------------

void SmtpClient::sendRset() {
    if (m_sizeLimit > 0) {
        const qint64 least = leastMessageBytes();
        if (least > m_sizeLimit) {
            // Nothing of the message goes out: the caller's QUIT is all the server sees next.
            m_step = Step::Idle;
            finishSoon(SmtpAdvice::tooLarge(least, m_server.host, m_sizeLimit));
            return;
        }
    }
    m_recipient = 0;
    m_reportedAttachment = -1;
    m_reportedEncoded = -1;
    m_tail.clear();
    command("RSET", Step::Rset, m_timeouts.command);
}

void SmtpClient::handleSendReply(const SmtpReply& reply) {
    switch (m_step) {
        case Step::Rset:
            if (reply.code != 250)
                break;
            if (m_server.authenticate && !m_authenticated)
                signIn();
            else
                sendMailFrom();
            return;
        case Step::AuthLogin:
        case Step::AuthUser:
        case Step::AuthPassword:
        case Step::AuthPlain:
        case Step::AuthToken:
        case Step::AuthTokenError:
            if (!handleSignInReply(reply))
                break;
            return;
        case Step::MailFrom:
            if (reply.code != 250)
                break;
            sendNextRecipient();
            return;
        case Step::RcptTo:
            if (reply.code != 250 && reply.code != 251)
                break;
            ++m_recipient;
            sendNextRecipient();
            return;
        case Step::Data:
            if (reply.code != 354)
                break;
            beginData();
            return;
        case Step::DataEnd:
            if (reply.code != 250)
                break;
            m_step = Step::Idle;
            finishOperation(true, QString());
            return;
        default:
            break;
    }
    failReply(reply);
}

void SmtpClient::signIn() {
    if (m_server.signIn == SmtpSignIn::OAuth2) {
        signInByToken();
    } else if (offers(QStringLiteral("AUTH"), QStringLiteral("LOGIN"))) {
        command("AUTH LOGIN", Step::AuthLogin, m_timeouts.command);
    } else if (offers(QStringLiteral("AUTH"), QStringLiteral("PLAIN"))) {
        // RFC 4616: no authorization identity, then the user name and the password.
        const QByteArray response =
            '\0' + m_server.user.toUtf8() + '\0' + m_server.password.toUtf8();
        command("AUTH PLAIN " + response.toBase64(), Step::AuthPlain, m_timeouts.command);
    } else {
        sendMailFrom();
    }
}

void SmtpClient::signInByToken() {
    const bool xoauth2 = offers(QStringLiteral("AUTH"), QStringLiteral("XOAUTH2"));
    m_oauthBearer = !xoauth2 && offers(QStringLiteral("AUTH"), QStringLiteral("OAUTHBEARER"));
    if (!xoauth2 && !m_oauthBearer) {
        m_step = Step::Idle;
        finishOperation(false, QStringLiteral("%1 does not offer OAuth 2.0 sign-in (XOAUTH2 or "
                                              "OAUTHBEARER): choose the \"Password\" sign-in "
                                              "method for this account.")
                                   .arg(m_server.host));
        return;
    }
    const QByteArray mechanism = m_oauthBearer ? "OAUTHBEARER" : "XOAUTH2";
    command("AUTH " + mechanism + ' ' + tokenResponse().toBase64(), Step::AuthToken,
            m_timeouts.command);
}

// XOAUTH2 as Google and Microsoft define it; OAUTHBEARER as RFC 7628 does, with the GS2
// header naming the user.
QByteArray SmtpClient::tokenResponse() const {
    const QByteArray user = m_server.user.toUtf8();
    const QByteArray bearer = "auth=Bearer " + m_server.accessToken.toUtf8() + "\x01\x01";
    if (!m_oauthBearer)
        return "user=" + user + '\x01' + bearer;
    QByteArray saslName = user;
    saslName.replace("=", "=3D").replace(",", "=2C");
    return "n,a=" + saslName + ",\x01" + bearer;
}

// False when the reply ends the sign-in with a refusal.
bool SmtpClient::handleSignInReply(const SmtpReply& reply) {
    switch (m_step) {
        case Step::AuthLogin:
            if (reply.code != 334)
                return false;
            command(m_server.user.toUtf8().toBase64(), Step::AuthUser, m_timeouts.command);
            return true;
        case Step::AuthUser:
            if (reply.code != 334)
                return false;
            command(m_server.password.toUtf8().toBase64(), Step::AuthPassword, m_timeouts.command);
            return true;
        case Step::AuthToken:
            if (reply.code == 334) {
                // The server's error report: the exchange ends with an empty response (XOAUTH2)
                // or a lone ^A (RFC 7628), and the refusal follows.
                command(m_oauthBearer ? QByteArray("\x01").toBase64() : QByteArray(),
                        Step::AuthTokenError, m_timeouts.command);
                return true;
            }
            break;
        case Step::AuthTokenError:
            return false;
        default:
            break;
    }
    if (reply.code != 235)
        return false;
    m_authenticated = true;
    sendMailFrom();
    return true;
}

void SmtpClient::sendMailFrom() {
    command("MAIL FROM:<" + envelopeAddress(m_message.from.address) + '>', Step::MailFrom,
            m_timeouts.command);
}

void SmtpClient::sendNextRecipient() {
    if (m_recipient < m_message.recipients.size()) {
        const QByteArray address = envelopeAddress(m_message.recipients.at(m_recipient).address);
        command("RCPT TO:<" + address + '>', Step::RcptTo, m_timeouts.command);
    } else {
        command("DATA", Step::Data, m_timeouts.dataStart);
    }
}

void SmtpClient::beginData() {
    m_step = Step::Message;
    m_working = true;
    emit workBegin();
    if (m_step == Step::Message && m_stream->attachmentCount() == 0)
        emit status(QStringLiteral("Encoding text"));
    if (m_step != Step::Message)
        return;  // a handler cancelled
    connect(m_stream, &MessageStream::readyRead, this, &SmtpClient::pump);
    if (m_chunk.size() != kChunkBytes)
        m_chunk.resize(kChunkBytes);
    startTimer(m_timeouts.dataBlock);
    pump();
}

void SmtpClient::pump() {
    if (m_step != Step::Message || m_socket == nullptr)
        return;
    startTimer(m_timeouts.dataBlock);  // progress: the server took data, or more is ready
    if (!reportProgress())
        return;
    const QSslSocket* tls = tlsSocket();
    while (m_socket->bytesToWrite() + (tls ? tls->encryptedBytesToWrite() : 0) < kHighWater) {
        if (m_stream->failed()) {
            // The server has part of a message: only closing the connection discards it.
            failConnection(m_stream->errorText());
            return;
        }
        const qint64 got = m_stream->read(m_chunk.data(), kChunkBytes);
        if (got > 0) {
            // The last two bytes only: joining the whole chunk to them copied every message.
            m_tail = got >= 2 ? QByteArray(m_chunk.constData() + got - 2, 2)
                              : (m_tail + QByteArray(m_chunk.constData(), got)).right(2);
            m_socket->write(m_chunk.constData(), got);
            continue;
        }
        if (m_stream->atEnd())
            endData();
        return;
    }
}

// Handlers of work() and status() may cancel: false when they did.
bool SmtpClient::reportProgress() {
    const bool done = m_stream->atEnd();
    const int count = m_stream->attachmentCount();
    const int current = done ? count - 1 : m_stream->currentAttachment();
    while (m_reportedAttachment < current) {
        if (m_reportedAttachment >= 0) {
            const qint64 size = m_stream->attachmentSize(m_reportedAttachment);
            if (m_reportedEncoded != size)
                emit work(size, size);
            if (m_step != Step::Message)
                return false;
        }
        ++m_reportedAttachment;
        m_reportedEncoded = -1;
        emit status(QStringLiteral("Encoding attachment"));
        if (m_step != Step::Message)
            return false;
    }
    if (current < 0)
        return true;
    const qint64 total = m_stream->attachmentSize(current);
    const qint64 fed = done ? total : m_stream->encodedBytes();
    const qint64 encoded = fed >= total ? total : fed / kBase64LineBytes * kBase64LineBytes;
    if (encoded != m_reportedEncoded) {
        m_reportedEncoded = encoded;
        emit work(encoded, total);
    }
    return m_step == Step::Message;
}

void SmtpClient::endData() {
    if (!reportProgress())
        return;
    if (m_tail != "\r\n")
        m_socket->write("\r\n");
    m_socket->write(".\r\n");
    qCDebug(lcSmtp) << "C: <message data> .";
    m_step = Step::DataEnd;
    m_replyDue = true;
    startTimer(m_timeouts.dataEnd);
}

// ---- shared ----------------------------------------------------------------------------

void SmtpClient::command(const QByteArray& line, Step next, int timeout) {
    m_step = next;
    m_replyDue = true;
    qCDebug(lcSmtp).noquote() << "C:" << loggedCommand(line);
    m_socket->write(line + "\r\n");
    startTimer(timeout);
}

// A log may be mailed to anyone, so what signs in stays out of it: the user name, the password
// and the token (and their base64, which is no disguise) show as withheld, the mechanism stays.
QString SmtpClient::loggedCommand(const QByteArray& line) const {
    switch (m_step) {
        case Step::AuthUser:
            return QStringLiteral("<user name withheld>");
        case Step::AuthPassword:
            return QStringLiteral("<password withheld>");
        case Step::AuthPlain:
        case Step::AuthToken:
            return QString::fromLatin1(line.split(' ').mid(0, 2).join(' ')) +
                   QStringLiteral(" <withheld>");
        case Step::AuthTokenError:
            return QStringLiteral("<withheld>");
        default:
            return QString::fromUtf8(line);
    }
}

void SmtpClient::startTimer(int milliseconds) {
    m_timer.start(milliseconds);
}

QString SmtpClient::currentCommand() const {
    switch (m_step) {
        case Step::Connecting:
            return QStringLiteral("the connection");
        case Step::Greeting:
            return QStringLiteral("the greeting");
        case Step::Ehlo:
            return QStringLiteral("EHLO");
        case Step::Helo:
            return QStringLiteral("HELO");
        case Step::StartTls:
            return QStringLiteral("STARTTLS");
        case Step::TlsHandshake:
            return QStringLiteral("the TLS handshake");
        case Step::Rset:
            return QStringLiteral("RSET");
        case Step::AuthLogin:
            return QStringLiteral("AUTH LOGIN");
        case Step::AuthUser:
            return QStringLiteral("the user name");
        case Step::AuthPassword:
            return QStringLiteral("the password");
        case Step::AuthPlain:
            return QStringLiteral("AUTH PLAIN");
        case Step::AuthToken:
        case Step::AuthTokenError:
            return QStringLiteral("the OAuth 2.0 sign-in");
        case Step::MailFrom:
            return QStringLiteral("MAIL FROM:<%1>").arg(m_message.from.address);
        case Step::RcptTo:
            return QStringLiteral("RCPT TO:<%1>")
                .arg(m_message.recipients.value(m_recipient).address);
        case Step::Data:
            return QStringLiteral("DATA");
        case Step::Message:
            return QStringLiteral("the message");
        case Step::DataEnd:
            return QStringLiteral("the end of the message");
        case Step::Quit:
            return QStringLiteral("QUIT");
        default:
            return QString();
    }
}

void SmtpClient::onTimeout() {
    QString text;
    if (m_step == Step::Resolving || m_step == Step::Connecting)
        text = QStringLiteral("The connection to %1 timed out after %2 seconds.")
                   .arg(m_server.host, seconds(m_timeouts.connect));
    else if (m_step == Step::Quit) {
        finishDisconnect();
        return;
    } else if (m_step == Step::Message)
        text = QStringLiteral("The mail server took no message data for %1 seconds.")
                   .arg(seconds(m_timeouts.dataBlock));
    else
        text = QStringLiteral("The mail server did not answer %1 within %2 seconds.")
                   .arg(currentCommand(), seconds(int(m_timer.interval())));
    failNetwork(text);
}

void SmtpClient::failReply(const SmtpReply& reply) {
    const SmtpAdvice::Stage stage = adviceStage();
    const bool login = m_step == Step::AuthUser || m_step == Step::AuthPassword ||
                       m_step == Step::AuthPlain || m_step == Step::AuthTokenError ||
                       (m_step == Step::AuthToken && reply.code >= 500);
    m_tokenRefused = stage == SmtpAdvice::Stage::TokenLogin && SmtpAdvice::refusesSignIn(reply);
    const QString text =
        login ? QStringLiteral("The mail server refused the login: %1.").arg(quoted(reply.text()))
              : QStringLiteral("The mail server answered %1 with %2.")
                    .arg(currentCommand(), quoted(reply.text()));
    m_step = Step::Idle;  // the server ended the transaction; the connection stays usable
    finishOperation(false, withAdvice(text, SmtpAdvice::forReply(stage, reply)));
}

SmtpAdvice::Stage SmtpClient::adviceStage() const {
    switch (m_step) {
        case Step::AuthLogin:
        case Step::AuthUser:
        case Step::AuthPassword:
        case Step::AuthPlain:
            return SmtpAdvice::Stage::Login;
        case Step::AuthToken:
        case Step::AuthTokenError:
            return SmtpAdvice::Stage::TokenLogin;
        case Step::MailFrom:
            return SmtpAdvice::Stage::Sender;
        case Step::RcptTo:
            return SmtpAdvice::Stage::Recipient;
        default:
            return SmtpAdvice::Stage::Other;
    }
}

QString SmtpClient::withAdvice(const QString& text, const QString& advice) {
    return advice.isEmpty() ? text : text + QLatin1Char(' ') + advice;
}

// Not after the whole message went out: whether to send again is then the caller's question.
void SmtpClient::failNetwork(const QString& text) {
    const bool unanswered = m_operation == Operation::Send && m_step == Step::DataEnd;
    failConnection(unanswered ? text : withAdvice(text, SmtpAdvice::forNetwork()));
}

void SmtpClient::failConnection(const QString& text) {
    noteUnansweredEnd();
    closeSocket();
    finishOperation(false, text);
}

void SmtpClient::noteUnansweredEnd() {
    m_mayHaveArrived = m_operation == Operation::Send && m_step == Step::DataEnd;
}

void SmtpClient::refuseBusy() {
    QMetaObject::invokeMethod(
        this, [this] { emit finished(false, QStringLiteral("The mail client is busy.")); },
        Qt::QueuedConnection);
}

void SmtpClient::finishSoon(const QString& text) {
    const quint64 serial = m_operationSerial;
    QMetaObject::invokeMethod(
        this,
        [this, serial, text] {
            if (serial == m_operationSerial && isBusy())
                finishOperation(text.isEmpty(), text);
        },
        Qt::QueuedConnection);
}

void SmtpClient::finishOperation(bool success, const QString& text) {
    if (!success)
        qCWarning(lcSmtp).noquote() << "failed:" << text;
    if (m_working) {
        m_working = false;
        emit workEnd();
    }
    delete m_stream;
    m_stream = nullptr;
    m_operation = Operation::None;
    ++m_operationSerial;
    emit finished(success, text);
}

void SmtpClient::finishDisconnect() {
    closeSocket();
    m_operation = Operation::None;
    ++m_operationSerial;
    emit status(QStringLiteral("Disconnected."));
    emit disconnected();
}

void SmtpClient::closeSocket() {
    m_timer.stop();
    if (m_lookupId >= 0) {
        QHostInfo::abortHostLookup(m_lookupId);
        m_lookupId = -1;
    }
    if (m_socket != nullptr) {
        m_socket->disconnect(this);
        m_socket->abort();
        m_socket->deleteLater();
        m_socket = nullptr;
    }
    m_step = Step::Idle;
    m_connected = false;
    m_encrypted = false;
    m_authenticated = false;
}
