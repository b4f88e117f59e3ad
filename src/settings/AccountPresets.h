#pragma once

#include <QString>
#include <QStringList>

#include "settings/EmailAccountType.h"

// The account editor's provider choice: what a preset fills in, and what the editor says
// about the account's OAuth 2.0 sign-in before any attempt.
class AccountPresets {
  public:
    // The presets' names and "Custom", in the editor's order.
    static QStringList names();
    // A preset fills server, port, security, the endpoints and the scope, and switches
    // authentication on; "Custom" keeps what the account has, for the user to type.
    static void apply(EmailAccountType& account, const QString& provider);
    // Whether the endpoints and the scope are the user's to type.
    static bool typedIn(const QString& provider);
    // Empty when the account can sign in as far as can be told here; otherwise what is missing.
    static QString notice(const EmailAccountType& account);
};
