#pragma once

#include "mail/SmtpServer.h"

class Settings;

// The settings a send reads, taken where the send starts so Properties changes apply.
class DeliverySettings {
  public:
    // The current account's server as last saved, not as the open account editor shows it.
    static SmtpServer server(const Settings& settings);
    static bool moveToSentItems(const Settings& settings);
};
