#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QImage>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariantMap>
#include <functional>

class QDBusPendingCallWatcher;
class QSocketNotifier;

// The focused window's picture from KDE's compositor (org.kde.KWin.ScreenShot2), the one
// desktop that names the focused window to a client. KWin writes the raw pixels into a pipe
// the caller hands over, and describes them in the call's reply; both must arrive within
// the bound, and the pixels must be what the reply says, else the grab fails with a message.
// A desktop without the service (or one that refuses this program) says so at once: the
// caller then falls back to letting the user pick the window.
class KWinActiveWindow : public QObject {
    Q_OBJECT
  public:
    static const QString Service;
    static const QString Path;
    static const QString Interface;
    static constexpr int DefaultTimeoutMs = 10'000;
    // A window larger than 16384 x 8192 pixels of 4 bytes is no window.
    static constexpr qint64 MaxBytes = qint64(512) << 20;

    enum class Outcome { Picture, Unavailable, Failed };
    using Done =
        std::function<void(Outcome outcome, const QImage& picture, const QString& failure)>;

    explicit KWinActiveWindow(QDBusConnection bus, QObject* parent = nullptr);
    ~KWinActiveWindow() override;

    // Asks for the focused window, its frame included, in device pixels. `done` is called
    // exactly once, from the event loop and never before this call has returned.
    void request(Done done);
    void setTimeout(int timeoutMs) { m_timeoutMs = timeoutMs; }

    // The picture that `results` (the reply's description) gives `pixels`; a null one and
    // the reason when they do not fit together.
    static QImage decode(const QVariantMap& results, const QByteArray& pixels, QString& failure);

  private:
    void replied(QDBusPendingCallWatcher* call);
    void readPipe();
    void tryFinish();
    void finish(Outcome outcome, const QImage& picture, const QString& failure);
    void fail(const QString& failure) { finish(Outcome::Failed, QImage(), failure); }
    void closePipe();

    QDBusConnection m_bus;
    Done m_done;
    QTimer m_timer;
    int m_timeoutMs = DefaultTimeoutMs;
    int m_readFd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QDBusPendingCallWatcher* m_call = nullptr;
    QByteArray m_pixels;
    QVariantMap m_results;
    bool m_replied = false;
    bool m_ended = false;
};
