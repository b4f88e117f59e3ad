#pragma once

#include <QList>
#include <QString>

#include "mail/MailMessage.h"

// The message as it goes on the wire. The envelope and the To header are written from one
// list, read by one parser: a comma separates addresses and is never part of one, so no
// address can reach a server without being shown in the header, or the other way round.
// Names and the subject lose their control characters, so none of them can end its header
// line and start another.
class OutgoingMessage {
  public:
    static MailMessage prepared(const MailMessage& message);

  private:
    static QString withoutControls(const QString& text);
    static QList<MailAddress> separated(const MailAddress& recipient);
};
