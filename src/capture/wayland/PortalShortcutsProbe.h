#pragma once

#include <QDBusConnection>
#include <QObject>

// Whether the desktop portal binds global shortcuts. The portal may have to be started
// to answer, which can take seconds on a loaded desktop, so the question is sent and the
// answer arrives later; silence past the bound counts as "no".
class PortalShortcutsProbe : public QObject {
    Q_OBJECT
  public:
    static constexpr int DefaultTimeoutMs = 2000;
    enum class Answer { Unknown, Offered, Lacking };

    explicit PortalShortcutsProbe(QObject* parent = nullptr);

    // Sends the question; answered() follows once, also when the bus is gone.
    void ask(QDBusConnection bus, int timeoutMs = DefaultTimeoutMs);
    // Answers without asking, for a session with no portal at all; answered() follows
    // from the event loop, so a caller connecting after this call still hears it.
    void settle(bool offered);

    Answer answer() const { return m_answer; }

  signals:
    void answered(bool offered);

  private:
    void recordAnswer(bool offered);

    Answer m_answer = Answer::Unknown;
    bool m_asked = false;
};
