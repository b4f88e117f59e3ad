#include "delivery/DeliverySettings.h"

#include "settings/Settings.h"

DeliverySettings::Account DeliverySettings::account(const Settings& settings) {
    const EmailAccountType& fields = settings.accounts().editorFields();
    Account account;
    account.host = fields.SMTPServer.trimmed();
    account.port = fields.SMTPPort;
    account.security = fields.Security;
    account.user = fields.SMTPUser;
    account.password = fields.SMTPPassword;
    account.authenticate = fields.SMTPAuthenticate;
    return account;
}

bool DeliverySettings::moveToSentItems(const Settings& settings) {
    return settings.values().moveToSentItems;
}
