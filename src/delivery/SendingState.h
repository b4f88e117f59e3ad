#pragma once

#include <QObject>

// Whether a send, send-all or forward is running in any mail window. One instance for the
// program: both mail windows set it and the main window's commands and tray menu read it.
class SendingState : public QObject {
    Q_OBJECT
  public:
    explicit SendingState(QObject* parent = nullptr);

    bool isSending() const { return m_sending; }
    void setSending(bool sending);

  signals:
    void changed(bool sending);

  private:
    bool m_sending = false;
};
