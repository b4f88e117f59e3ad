#pragma once

#include "delivery/MailGridWindow.h"

class QMenu;
class RecipientChooser;
class SendingState;
class SentDelivery;
class Settings;

// "Sent Items": the messages already sent, to send again, forward to recipients from the
// address book, view or delete. Made for each opening.
class TfrmManageSent : public MailGridWindow {
    Q_OBJECT
  public:
    // The chooser may be null: Forward then ends as when the address book is cancelled.
    TfrmManageSent(const Parts& parts, const Settings& settings, SendingState& sending,
                   RecipientChooser* chooser, QWidget* parent = nullptr);
    ~TfrmManageSent() override;

    SentDelivery& delivery() { return *m_delivery; }
    QToolButton* bnSend() const { return m_send; }
    QToolButton* bnForward() const { return m_forward; }
    QMenu* popupMenu() const { return m_popup; }

    void bnSendClick();
    void bnForwardClick();

  private:
    void buildPopup();

    SentDelivery* m_delivery;
    RecipientChooser* m_chooser;
    QToolButton* m_send;
    QToolButton* m_forward;
    QMenu* m_popup = nullptr;
};
