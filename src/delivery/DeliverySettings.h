#pragma once

#include "mail/SmtpServer.h"

class Settings;

// The settings a send reads, taken where the send starts so Properties changes apply.
class DeliverySettings {
  public:
    // The selected account's server as the account editor holds it.
    static SmtpServer server(const Settings& settings);
    static bool moveToSentItems(const Settings& settings);
};
