#pragma once

#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QStringList>
#include <QVariantMap>

// Stands in for the desktop portal: owns org.freedesktop.portal.Desktop on a test bus and
// answers Screenshot calls as the test scripts, on the request object the portal
// convention names (or another, as portals before that convention did).
class ScriptedScreenshotPortal : public QDBusVirtualObject {
  public:
    enum class Answer { Uri, Cancelled, Failed, Never };

    explicit ScriptedScreenshotPortal(QDBusConnection bus);
    bool registered() const { return m_registered; }

    Answer answer = Answer::Uri;
    QString uri;
    // Answer on a request path of the portal's own choosing instead of the agreed one.
    bool ownPath = false;
    // How long after the call the answer comes.
    int delayMs = 20;

    QList<QVariantMap> calls;
    QStringList closed;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

  private:
    void Screenshot(const QDBusMessage& message);
    QString RequestPath(const QDBusMessage& message, const QString& token) const;

    QDBusConnection m_bus;
    bool m_registered = false;
};
