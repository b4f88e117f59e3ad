#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QString>
#include <QVariantMap>
#include <memory>

#include "capture/HotKeyBackend.h"

class PortalRequest;
class PortalShortcutsProbe;
class QDBusObjectPath;

// The hot key in a Wayland session, through the desktop portal's GlobalShortcuts: a session
// with one shortcut whose preferred trigger is the hot key. The desktop has the last word on
// the key (it may ask the user or let them pick another), so a claim is answered later; a
// refusal or silence is told to the user once, and the key then does nothing.
//
// A new key closes the session and opens another rather than binding again in the same one:
// services remember a session's first binding, and some refuse a second one.
class PortalHotKeyBackend : public QObject, public HotKeyBackend {
    Q_OBJECT
  public:
    static constexpr int DefaultTimeoutMs = 10'000;
    // Binding may wait for the user to accept the key in a dialog of the desktop.
    static constexpr int DefaultBindTimeoutMs = 60'000;
    static const QString ShortcutId;

    enum class State { Idle, Creating, Binding, Bound, Failed };

    explicit PortalHotKeyBackend(QDBusConnection bus, QObject* parent = nullptr);
    ~PortalHotKeyBackend() override;

    // Holds every claim until `probe` says the portal binds shortcuts; when it says it does
    // not, the key stays silent without a message (the program's notice covers that case).
    void awaitOffer(PortalShortcutsProbe& probe);

    // Starts the claim and returns true unless the key has no portal form; the outcome
    // comes later (state(), and a message to the user when it fails).
    bool registerKey(std::uint16_t shortcut) override;
    void unregisterKey() override;

    State state() const { return m_state; }
    // The key the desktop says it bound, in its own words; "" until then or when it said none.
    QString boundTrigger() const { return m_boundTrigger; }
    void setTimeouts(int timeoutMs, int bindTimeoutMs);

  signals:
    void stateChanged(PortalHotKeyBackend::State state);

  private slots:
    void onActivated(const QDBusObjectPath& session, const QString& id, qulonglong timestamp,
                     const QVariantMap& options);

  private:
    void settleOffer(bool offered);
    void createSession();
    void sessionCreated(int response, const QVariantMap& results, const QString& failure);
    void bind();
    void bound(int response, const QVariantMap& results, const QString& failure);
    void closeSession();
    void dropRequest();
    void fail(int response, const QString& failure);
    void setState(State state);

    QDBusConnection m_bus;
    std::unique_ptr<PortalRequest> m_request;
    QString m_trigger;
    QString m_session;
    QString m_boundTrigger;
    State m_state = State::Idle;
    bool m_told = false;
    bool m_wanted = false;
    bool m_offerPending = false;
    bool m_offerLacking = false;
    int m_timeoutMs = DefaultTimeoutMs;
    int m_bindTimeoutMs = DefaultBindTimeoutMs;
};
