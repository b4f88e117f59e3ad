#pragma once

#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>
#include <QStringList>

// A desktop's global-shortcuts service as the real portal frontend talks to it: owns a
// backend name on the test bus and answers org.freedesktop.impl.portal.GlobalShortcuts
// calls as the test scripts, records what it was asked, and sends Activated when told.
class ScriptedShortcutsBackend : public QDBusVirtualObject {
  public:
    static const QString BusName;
    // GrantedNothing: success, listing no shortcut as bound.
    enum class Answer { Granted, GrantedNothing, Cancelled, Failed, Never };

    struct Binding {
        QString session;
        QString id;
        QString preferredTrigger;
        QString description;
    };

    explicit ScriptedShortcutsBackend(QDBusConnection bus);
    bool registered() const { return m_registered; }

    Answer createAnswer = Answer::Granted;
    Answer bindAnswer = Answer::Granted;
    // Put before the preferred trigger in the bound key's description.
    QString triggerPrefix = QStringLiteral("Press ");
    // As Plasma 5 does: binds the shortcuts named in CreateSession's options and answers with
    // them; BindShortcuts binds nothing and answers with none.
    bool bindsAtCreate = false;

    QStringList sessions;        // CreateSession's session handles, in order
    QList<Binding> bindings;     // one entry per shortcut bound, by either call
    int bindCalls = 0;           // BindShortcuts calls
    QStringList closedSessions;  // sessions the frontend closed at the backend

    // The key press of a shortcut, as the desktop reports it.
    void activate(const QString& session, const QString& id);

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

  private:
    void Reply(const QDBusMessage& message, Answer answer, const QVariantMap& results);
    void Bind(const QDBusMessage& message);
    // Records `asked` as bound on `session`; the answer's list of them, as desktops give it.
    QVariant BindAll(const QString& session, const QDBusArgument& asked);

    QDBusConnection m_bus;
    QList<QDBusMessage> m_unanswered;
    bool m_registered = false;
};
