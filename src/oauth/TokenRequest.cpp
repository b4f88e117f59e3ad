/*
 * Sends a form-encoded POST to a token endpoint and turns the outcome into a TokenReply. post
 * rejects endpoints other than https or loopback http, then bounds the request by a transfer
 * timeout and a reply-size cap. finish sorts the finished reply into an overlong or timed-out
 * answer, an unreachable server, or an HTTP answer for TokenReply::parse, and calls done once.
 */
#include "oauth/TokenRequest.h"

#include <QHostAddress>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>

namespace {

bool allowedEndpoint(const QUrl& url) {
    if (url.scheme() == QLatin1String("https"))
        return !url.host().isEmpty();
    return url.scheme() == QLatin1String("http") && QHostAddress(url.host()).isLoopback();
}

}  // namespace

TokenRequest::TokenRequest(QNetworkAccessManager& network, QObject* parent)
    : QObject(parent), m_network(network) {}

void TokenRequest::post(const QUrl& endpoint, const QUrlQuery& form, Done done) {
    if (!allowedEndpoint(endpoint)) {
        TokenReply refused;
        refused.errorText = QStringLiteral("The token endpoint \"%1\" is not an https address.")
                                .arg(endpoint.toString());
        // Deferred so a refused address reaches done from the event loop like a real answer.
        QTimer::singleShot(0, this, [done, refused] { done(refused); });
        return;
    }
    QNetworkRequest request(endpoint);
    request.setHeader(QNetworkRequest::ContentTypeHeader,
                      QStringLiteral("application/x-www-form-urlencoded"));
    request.setRawHeader("Accept", "application/json");
    request.setTransferTimeout(kTimeoutMs);
    // Redirects are not followed, so a 3xx status goes to parse and is reported as a refusal or a
    // non-token answer.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.post(request, form.toString(QUrl::FullyEncoded).toUtf8());
    reply->setParent(this);
    // Aborting past 64 KiB ends the reply with OperationCanceledError, which finish reports like a
    // timeout.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxReplyBytes)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this,
            [this, reply, endpoint, done] { finish(reply, endpoint, done); });
}

void TokenRequest::finish(QNetworkReply* reply, const QUrl& endpoint, const Done& done) {
    reply->deleteLater();
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Reading one byte past the cap tells an overlong body apart from one exactly at it.
    const QByteArray body = reply->read(kMaxReplyBytes + 1);
    TokenReply result;
    if (body.size() > kMaxReplyBytes || reply->error() == QNetworkReply::OperationCanceledError) {
        result.errorText = QStringLiteral(
                               "The sign-in server %1 did not answer within %2 "
                               "seconds, or its answer was too long.")
                               .arg(endpoint.host())
                               .arg(kTimeoutMs / 1000);
    } else if (status == 0) {
        // Status 0 means no HTTP answer came back, such as a failed connection; an HTTP error
        // status goes on to parse.
        result.errorText = QStringLiteral("The sign-in server %1 could not be reached: %2.")
                               .arg(endpoint.host(), reply->errorString());
    } else {
        result = TokenReply::parse(status, body, endpoint.host(), QDateTime::currentDateTimeUtc());
    }
    done(result);
}
