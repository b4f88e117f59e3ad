#pragma once

#include "mailstore/TSWDM.h"

class QWidget;

// Opens one stored message for reading or editing, modally; the Outbox and Sent Items windows
// hand a double-clicked row to it. The view itself lives on a higher floor.
class MessageOpener {
  public:
    virtual ~MessageOpener() = default;
    virtual void openMessage(TSWDM::MailTable table, qint64 id, bool readOnly, QWidget* parent) = 0;
};
