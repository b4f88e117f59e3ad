#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <memory>
#include <optional>

#include "update/UpdateConfig.h"
#include "update/UpdateControlFile.h"

class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class VerifiedDownload;
class WebUpdateEvents;

// The update component: reads the signed control file from the update server, compares the
// published version with the running one, downloads the new program with progress and checks
// its size and SHA-256. It reports through WebUpdateEvents and never runs anything itself.
// Everything happens on the thread that calls start(), without blocking it. The control file
// must arrive within the configured deadline; the program streams to its file as it arrives,
// in steps small enough that memory and each turn of the event loop stay bounded.
class WebUpdate : public QObject {
    Q_OBJECT
  public:
    WebUpdate(const UpdateConfig& config, WebUpdateEvents& events, QObject* parent = nullptr);
    ~WebUpdate() override;

    // Starts a check unless one is running.
    void start();
    bool isRunning() const { return m_running; }
    const UpdateConfig& config() const { return m_config; }

  signals:
    void finished();

  private:
    QNetworkRequest request(const QUrl& url) const;
    void controlFileArrived();
    // Why the control file's request failed, in the words the user reads.
    QString controlFileFailure(const QNetworkReply& reply, qint64 size) const;
    void checkEntry(const UpdateControlFile::Entry& entry);
    void startDownload();
    void downloadArrived();
    void downloadFinished();
    void abortDownload();
    // The update stopped; the reason goes out as code 2.
    void stop(const QString& why);
    void done(int code, const QString& text);
    void closeConnection();
    void end();

    UpdateConfig m_config;
    WebUpdateEvents& m_events;
    QNetworkAccessManager* m_network;
    QPointer<QNetworkReply> m_reply;
    std::optional<UpdateControlFile::Entry> m_entry;
    std::unique_ptr<VerifiedDownload> m_download;
    QTimer m_deadline;
    bool m_running = false;
    bool m_tooLarge = false;
    bool m_timedOut = false;
    bool m_proxyLoginGiven = false;
};
