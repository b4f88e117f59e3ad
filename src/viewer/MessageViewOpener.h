#pragma once

#include "delivery/MessageOpener.h"

class WindowLayout;

// Opens the message view on a stored row: a new view each time, shown modally and destroyed
// when it closes. Its place is kept under "MessageView" when a layout keeper is given.
class MessageViewOpener : public MessageOpener {
  public:
    // Neither is owned; both must outlive the opener.
    explicit MessageViewOpener(TSWDM& store, WindowLayout* layouts = nullptr);

    void openMessage(TSWDM::MailTable table, qint64 id, bool readOnly, QWidget* parent) override;

  private:
    TSWDM& m_store;
    WindowLayout* m_layouts;
};
