#pragma once

#include <QByteArray>
#include <QDBusConnection>
#include <QDBusVirtualObject>
#include <QList>
#include <QVariantMap>

// KDE's compositor's screenshot service as a test scripts it: owns org.kde.KWin.ScreenShot2
// on a test bus and answers CaptureActiveWindow by writing `pixels` into the caller's pipe
// after replying with `results`, by refusing, or not at all.
class ScriptedKWinScreenShot : public QDBusVirtualObject {
  public:
    enum class Answer { Picture, Refuse, Never };

    explicit ScriptedKWinScreenShot(QDBusConnection bus);
    ~ScriptedKWinScreenShot() override;
    bool registered() const { return m_registered; }
    // Gives the name up, as on a desktop without KWin.
    void leave() { m_bus.unregisterService(QStringLiteral("org.kde.KWin.ScreenShot2")); }

    Answer answer = Answer::Picture;
    QVariantMap results;
    QByteArray pixels;  // small enough for the pipe's buffer: the test writes it at once

    QList<QVariantMap> calls;

    bool handleMessage(const QDBusMessage& message, const QDBusConnection& connection) override;
    QString introspect(const QString& path) const override;

  private:
    QDBusConnection m_bus;
    QList<int> m_held;
    bool m_registered = false;
};
