#pragma once

#include <QNetworkAccessManager>
#include <QString>
#include <QStringList>
#include <memory>

#include "PythonServer.h"
#include "common/TempDir.h"
#include "oauth/OAuthAccount.h"

// The test authorization server with its file of access tokens in force, and the account
// that signs in to it.
class OAuthServer {
  public:
    explicit OAuthServer(const QStringList& arguments = {});

    bool started() const { return m_server->started(); }
    QStringList log() const { return m_server->log(); }
    QString bearerFile() const { return m_bearers; }
    QStringList tokensInForce() const;
    OAuthAccount account() const;
    // GET /control/expire or /control/revoke, waited for.
    bool control(const QString& what);

  private:
    TempDir m_dir;
    QString m_bearers;
    std::unique_ptr<PythonServer> m_server;
    QNetworkAccessManager m_network;
};
