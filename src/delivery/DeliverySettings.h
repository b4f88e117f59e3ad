#pragma once

#include <QString>

class Settings;

// The settings a send reads, as plain values. The account's security travels as its setting
// text: the settings and the mail library each name the modes with a type of their own.
class DeliverySettings {
  public:
    struct Account {
        QString host;
        int port = 25;
        QString security;
        QString user;
        QString password;
        bool authenticate = false;
    };

    // The selected account as the account editor holds it.
    static Account account(const Settings& settings);
    static bool moveToSentItems(const Settings& settings);
};
