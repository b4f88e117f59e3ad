#pragma once

#include <QObject>
#include <QUrl>
#include <QUrlQuery>
#include <functional>

#include "oauth/TokenReply.h"

class QNetworkAccessManager;
class QNetworkReply;

// One POST to a token endpoint, bounded in time and in the size of the answer.
class TokenRequest : public QObject {
    Q_OBJECT
  public:
    static constexpr qint64 kMaxReplyBytes = 64 * 1024;
    static constexpr int kTimeoutMs = 30 * 1000;

    using Done = std::function<void(const TokenReply& reply)>;

    TokenRequest(QNetworkAccessManager& network, QObject* parent = nullptr);

    // Calls done once, from the event loop. Only https addresses are used, and http on the
    // loopback address, which never leaves the machine.
    void post(const QUrl& endpoint, const QUrlQuery& form, Done done);

  private:
    void finish(QNetworkReply* reply, const QUrl& endpoint, const Done& done);

    QNetworkAccessManager& m_network;
};
