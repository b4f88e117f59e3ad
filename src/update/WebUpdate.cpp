/*
 * Runs one update check as a chain of callbacks. start asks for the control file under a deadline
 * and a size cap. controlFileArrived and checkEntry parse it, verify the signature and compare
 * versions. startDownload streams the program into a VerifiedDownload through downloadArrived, and
 * downloadFinished has it checked and handed over. m_reply holds the single request in flight and
 * is cleared before each reply is released. Every outcome ends in end(), which clears m_running
 * and emits finished.
 */
#include "update/WebUpdate.h"

#include <QAuthenticator>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>

#include "update/UpdateSignature.h"
#include "update/VerifiedDownload.h"
#include "update/WebUpdateEvents.h"

namespace {

// Applies to each request, not to the whole check: a transfer with no data for this long ends with
// a timeout error.
constexpr int kTransferTimeoutMs = 30000;
// What the network may hold for the program file before the socket waits for us, and what one
// step takes from it: a fast link then fills no more memory than this.
constexpr qint64 kReadBufferBytes = 1024 * 1024;
// With the 1 MiB buffer, one readyRead drains in at most four reads of this size.
constexpr qint64 kStepBytes = 256 * 1024;

// The desktop's proxy settings, asked afresh for every request.
class SystemProxies : public QNetworkProxyFactory {
  public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery& query) override {
        return systemProxyForQuery(query);
    }
};

}  // namespace

WebUpdate::WebUpdate(const UpdateConfig& config, WebUpdateEvents& events, QObject* parent)
    : QObject(parent),
      m_config(config),
      m_events(events),
      m_network(new QNetworkAccessManager(this)) {
    m_network->setProxyFactory(new SystemProxies);
    m_deadline.setSingleShot(true);
    connect(&m_deadline, &QTimer::timeout, this, [this] {
        // Only the control-file request runs under this timer; m_timedOut is set before the abort
        // so its cancelled error is reported as a timeout.
        if (m_reply) {
            m_timedOut = true;
            m_reply->abort();
        }
    });
    connect(m_network, &QNetworkAccessManager::proxyAuthenticationRequired, this,
            [this](const QNetworkProxy&, QAuthenticator* login) {
                // Offered once: a refused login must end the request, not loop.
                if (!m_proxyLoginGiven && !m_config.proxyUser.isEmpty()) {
                    // On a later ask the authenticator is left untouched, and the request then
                    // fails with the proxy's refusal.
                    m_proxyLoginGiven = true;
                    login->setUser(m_config.proxyUser);
                    login->setPassword(m_config.proxyPassword);
                }
            });
}

WebUpdate::~WebUpdate() {
    if (m_reply) {
        // Disconnected first, so the finished signal that the abort sends cannot call back into an
        // object being destroyed.
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

QNetworkRequest WebUpdate::request(const QUrl& url) const {
    QNetworkRequest r(url);
    r.setTransferTimeout(kTransferTimeoutMs);
    // Always from the network, so a cached control file or program cannot stand in for the
    // server's current one.
    r.setAttribute(QNetworkRequest::CacheLoadControlAttribute, QNetworkRequest::AlwaysNetwork);
    r.setHeader(QNetworkRequest::UserAgentHeader,
                QStringLiteral("Shotwire/%1").arg(m_config.currentVersion.toString()));
    return r;
}

void WebUpdate::start() {
    if (m_running) {
        return;
    }
    m_running = true;
    // Per-check flags are reset here, so a proxy login refused in an earlier check is offered
    // again.
    m_proxyLoginGiven = false;
    m_tooLarge = false;
    m_timedOut = false;
    m_entry.reset();
    const QUrl url = m_config.controlFileUrl();
    m_events.WebUpdate1Status(QStringLiteral("Connecting to %1").arg(url.host()),
                              WebUpdateEvents::kProgress);
    m_reply = m_network->get(request(url));
    connect(m_reply, &QNetworkReply::downloadProgress, this, [this](qint64 received, qint64) {
        if (received > UpdateControlFile::kMaxBytes) {
            m_tooLarge = true;
            m_reply->abort();
        }
    });
    connect(m_reply, &QNetworkReply::finished, this, &WebUpdate::controlFileArrived);
    m_deadline.start(m_config.checkDeadlineMs);
}

void WebUpdate::controlFileArrived() {
    m_deadline.stop();
    // Cleared first so the deadline lambda and later steps no longer see this reply; deleteLater
    // keeps it readable for the rest of this call.
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const QByteArray text = reply->readAll();
    const QString failure = controlFileFailure(*reply, text.size());
    if (!failure.isEmpty()) {
        stop(failure);
        return;
    }
    m_events.WebUpdate1Status(QStringLiteral("Checking for a new version"),
                              WebUpdateEvents::kProgress);
    QString error;
    const auto entry = UpdateControlFile::parse(text, m_config.platform, &error);
    if (!entry) {
        // An empty error means the file has no section for this platform, which counts as no new
        // version rather than a failure.
        error.isEmpty() ? done(WebUpdateEvents::kNoNewVersion, QStringLiteral("No update found"))
                        : stop(error);
        return;
    }
    checkEntry(*entry);
}

QString WebUpdate::controlFileFailure(const QNetworkReply& reply, qint64 size) const {
    // Too large is tested first: its own abort also leaves OperationCanceledError, which would
    // otherwise read as a timeout.
    if (m_tooLarge || size > UpdateControlFile::kMaxBytes) {
        return QStringLiteral("The update information is too large.");
    }
    // Cancelled by the deadline, or by the transfer timeout when nothing came for a while.
    if (m_timedOut || reply.error() == QNetworkReply::OperationCanceledError ||
        reply.error() == QNetworkReply::TimeoutError) {
        return QStringLiteral("Cannot read the update information (timed out).");
    }
    if (reply.error() != QNetworkReply::NoError) {
        return QStringLiteral("Cannot read the update information (%1).").arg(reply.errorString());
    }
    return {};
}

void WebUpdate::checkEntry(const UpdateControlFile::Entry& entry) {
    if (m_config.publicKey.isEmpty()) {
        stop(QStringLiteral("This copy of Shotwire has no key to check updates with."));
        return;
    }
    // The signed text is rebuilt from the parsed fields and this build's platform, so an entry
    // copied from another platform's section fails here.
    if (!UpdateSignature::verify(UpdateControlFile::signedText(m_config.platform, entry),
                                 entry.signature, m_config.publicKey)) {
        stop(QStringLiteral("The update information is not signed by Shotwire's publisher."));
        return;
    }
    // Only a strictly newer version is fetched: published 1.1.0 against running 1.1.0 reports up
    // to date.
    if (entry.version <= m_config.currentVersion) {
        done(WebUpdateEvents::kNoNewVersion, QStringLiteral("Shotwire is up to date"));
        return;
    }
    m_entry = entry;
    m_events.WebUpdate1Status(
        WebUpdateEvents::downloadPrefix() + QLatin1Char(' ') + entry.versionText,
        WebUpdateEvents::kProgress);
    bool cancel = false;
    m_events.WebUpdate1ProgressCancel(cancel);
    if (cancel) {
        closeConnection();
        return;
    }
    startDownload();
}

void WebUpdate::startDownload() {
    m_download = std::make_unique<VerifiedDownload>(m_entry->size, m_entry->sha256);
    const QString error = m_download->open(m_config.downloadFolder);
    if (!error.isEmpty()) {
        m_download.reset();
        stop(error);
        return;
    }
    m_events.WebUpdate1FileProgress(m_entry->file, 0, m_entry->size);
    // Resolved against the control file's address: a bare name such as
    // "shotwire-1.1.0-linux-x86_64" lands in the same folder as swupdate.INF.
    const QUrl url = m_config.controlFileUrl().resolved(QUrl(m_entry->file));
    m_reply = m_network->get(request(url));
    // Caps what the reply holds; beyond it the socket stops reading until downloadArrived takes
    // bytes.
    m_reply->setReadBufferSize(kReadBufferBytes);
    connect(m_reply, &QNetworkReply::readyRead, this, &WebUpdate::downloadArrived);
    connect(m_reply, &QNetworkReply::finished, this, &WebUpdate::downloadFinished);
}

void WebUpdate::downloadArrived() {
    const int status = m_reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Any status other than 200, a redirect or an error page included, is never written to the
    // file.
    if (status != 200) {
        const QString why = m_reply->errorString();
        abortDownload();
        stop(QStringLiteral("The download failed (%1).").arg(why));
        return;
    }
    while (m_reply->bytesAvailable() > 0) {
        if (!m_download->append(m_reply->read(kStepBytes))) {
            abortDownload();
            stop(QStringLiteral("The download is larger than announced."));
            return;
        }
    }
    m_events.WebUpdate1FileProgress(m_entry->file, m_download->received(), m_entry->size);
    bool cancel = false;
    m_events.WebUpdate1ProgressCancel(cancel);
    if (cancel) {
        // A cancel ends the check as a closed connection, not as a stop with a reason.
        abortDownload();
        closeConnection();
    }
}

void WebUpdate::abortDownload() {
    m_download.reset();
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    // Disconnected before the abort, so its finished signal does not reach downloadFinished.
    reply->disconnect(this);
    reply->abort();
    reply->deleteLater();
}

void WebUpdate::downloadFinished() {
    // Bytes still waiting are stored first; if that step aborted, m_reply is null and the reply is
    // already released.
    if (m_reply->bytesAvailable() > 0) {
        downloadArrived();
        if (!m_reply) {
            return;
        }
    }
    QNetworkReply* reply = m_reply;
    m_reply = nullptr;
    reply->deleteLater();
    const bool failed = reply->error() != QNetworkReply::NoError;
    // A connection dropped part-way is reported by the size check, which says how much came.
    QString error = failed && m_download->received() == 0 ? QString() : m_download->finish();
    // A failure with nothing received, or one after which finish found no fault, is reported with
    // the network's own error text.
    if (failed && error.isEmpty()) {
        error = QStringLiteral("The download failed (%1).").arg(reply->errorString());
    }
    if (!error.isEmpty()) {
        m_download.reset();
        stop(error);
        return;
    }
    m_events.WebUpdate1FileDownloaded(m_entry->file);
    m_events.WebUpdate1Status(WebUpdateEvents::closedConnection(), WebUpdateEvents::kProgress);
    bool allow = false;
    m_events.WebUpdate1AppRestart(m_download->fileName(), allow);
    // Releasing the download removes the temporary file, so the program must use it during
    // WebUpdate1AppRestart.
    m_download.reset();
    end();
}

void WebUpdate::stop(const QString& why) {
    done(WebUpdateEvents::kStopped, why);
}

void WebUpdate::done(int code, const QString& text) {
    m_events.WebUpdate1Status(text, code);
    end();
}

void WebUpdate::closeConnection() {
    m_events.WebUpdate1Status(WebUpdateEvents::closedConnection(), WebUpdateEvents::kProgress);
    end();
}

void WebUpdate::end() {
    // isRunning turns false before the listeners of finished run, so they can call start again.
    m_running = false;
    m_entry.reset();
    emit finished();
}
