#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

class QDBusMessage;
class QDBusPendingCallWatcher;

// One call of a desktop portal method that answers through a request object: the call
// returns the object's path at once and the outcome comes later with its Response signal.
// Nothing waits in between; a portal that never answers is given up after a bounded time
// and its request is closed, so a late answer changes nothing.
class PortalRequest : public QObject {
    Q_OBJECT
  public:
    // response: the portal's code (0 success, 1 cancelled, 2 other), or -1 when no
    // answer came; failure then says why in words.
    using Done =
        std::function<void(int response, const QVariantMap& results, const QString& failure)>;

    static const QString Service;
    static const QString DesktopPath;

    PortalRequest(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalRequest() override;

    // A token unique in this run, for handle_token and session_handle_token options.
    static QString newToken();
    // The object path the portal gives an object of this kind ("request", "session") made
    // with this token for this connection.
    static QString handlePath(const QDBusConnection& bus, const QString& kind,
                              const QString& token);

    // Sends the call, whose options argument must carry `token` as handle_token. At most
    // one call per object; `done` runs once, from the event loop.
    void send(QDBusMessage call, const QString& token, int timeoutMs, Done done);
    bool pending() const { return static_cast<bool>(m_done); }
    // Gives the call up without an answer: the portal is told to close the request.
    void cancel();

  private slots:
    void onResponse(uint response, const QVariantMap& results);

  private:
    void listen(const QString& path);
    void stopListening();
    void callFinished(QDBusPendingCallWatcher* watcher);
    void timedOut();
    void finish(int response, const QVariantMap& results, const QString& failure);

    QDBusConnection m_bus;
    QTimer m_timer;
    Done m_done;
    QString m_path;
};
