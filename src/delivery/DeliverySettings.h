#pragma once

#include <QString>

#include "util/SmtpSecurity.h"

class Settings;

// The settings a send reads, as plain values.
class DeliverySettings {
  public:
    struct Account {
        QString host;
        int port = 25;
        SmtpSecurity security = SmtpSecurity::StartTlsWhenOffered;
        QString user;
        QString password;
        bool authenticate = false;
    };

    // The selected account as the account editor holds it.
    static Account account(const Settings& settings);
    static bool moveToSentItems(const Settings& settings);
};
