#pragma once

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVirtualObject>
#include <QList>

// A desktop portal that is slow to say what it offers: owns org.freedesktop.portal.Desktop
// on a test bus, holds every property question until the test answers it, and records the
// global-shortcut sessions it is asked for (which it accepts but never completes).
class ScriptedLatePortal : public QDBusVirtualObject {
  public:
    explicit ScriptedLatePortal(QDBusConnection bus);
    bool registered() const { return m_registered; }

    // Answers the questions held so far with this GlobalShortcuts version.
    void answerVersion(uint version);
    // Answers them as a portal without the interface does.
    void answerUnknownInterface();

    int questions = 0;
    int sessionsAsked = 0;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

  private:
    QDBusConnection m_bus;
    QList<QDBusMessage> m_held;
    bool m_registered = false;
};
