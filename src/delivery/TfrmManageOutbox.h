#pragma once

#include "delivery/MailGridWindow.h"

class OutboxDelivery;
class SendingState;
class Settings;

// "Manage Outbox": the queue of messages waiting to be sent, sent one at a time or all over
// one connection through the selected account. Made once at start-up and hidden between uses.
class TfrmManageOutbox : public MailGridWindow {
    Q_OBJECT
  public:
    TfrmManageOutbox(const Parts& parts, const Settings& settings, SendingState& sending,
                     QWidget* parent = nullptr);
    ~TfrmManageOutbox() override;

    OutboxDelivery& delivery() { return *m_delivery; }
    QToolButton* bnSend() const { return m_send; }
    QToolButton* bnSendAll() const { return m_sendAll; }

    void bnSendClick();
    void bnSendAllClick();

  private:
    OutboxDelivery* m_delivery;
    QToolButton* m_send;
    QToolButton* m_sendAll;
};
