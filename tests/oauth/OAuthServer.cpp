/*
 * Wraps a Python OAuth test server for the tests. The constructor passes the server a bearer file
 * inside a temporary folder, plus any extra arguments. The server keeps its access tokens in force
 * in that file, and tokensInForce reads them back from it. account describes a sign-in against the
 * server's loopback port, and control drives the server's /control/ endpoints and waits for the
 * answer.
 */
#include "OAuthServer.h"

#include <QFile>
#include <QNetworkReply>
#include <QTest>

// m_bearers can be built from m_dir here only because m_dir is declared before it in the class.
// The same path goes to the script, so both sides use one file.
OAuthServer::OAuthServer(const QStringList& arguments) : m_bearers(m_dir.file("bearers")) {
    m_server = std::make_unique<PythonServer>("oauth_server.py",
                                              QStringList{"--bearer-file", m_bearers} + arguments);
}

QStringList OAuthServer::tokensInForce() const {
    QFile file(m_bearers);
    // A file that is missing or unreadable counts as no tokens in force, so the result is an empty
    // list.
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The file holds one token per line, and SkipEmptyParts drops the empty entry after a final
    // newline: "a\nb\n" gives {"a", "b"}.
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

OAuthAccount OAuthServer::account() const {
    // The port comes from the running server, so the URLs are only usable once started() is true.
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(m_server->port());
    OAuthAccount account;
    account.provider = QStringLiteral("Custom");
    account.user = QStringLiteral("ann");
    account.authorizeUrl = base + "/authorize";
    account.tokenUrl = base + "/token";
    account.clientId = QStringLiteral("shotwire-test");
    // The sign-in tests expect the server to log "scope=mail offline_access login_hint=ann", so
    // the user and scope set here must stay in step with those log lines.
    account.scope = QStringLiteral("mail offline_access");
    return account;
}

bool OAuthServer::control(const QString& what) {
    QNetworkReply* reply = m_network.get(QNetworkRequest(
        QUrl(QStringLiteral("http://127.0.0.1:%1/control/%2").arg(m_server->port()).arg(what))));
    // qWaitFor spins the event loop so that the reply can progress. After 10 seconds it gives up,
    // and control then reports false.
    const bool done = QTest::qWaitFor([reply] { return reply->isFinished(); }, 10000);
    // QNetworkReply reports an HTTP error status as an error, so an unknown control word also
    // yields false.
    const bool ok = done && reply->error() == QNetworkReply::NoError;
    reply->deleteLater();
    return ok;
}
