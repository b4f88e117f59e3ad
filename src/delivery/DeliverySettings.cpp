/*
 * Reads the sending account's SMTP fields and the move-to-Sent flag from the saved settings each
 * time they are asked for.
 */
#include "delivery/DeliverySettings.h"

#include "settings/Settings.h"

SmtpServer DeliverySettings::server(const Settings& settings) {
    const EmailAccountType& fields = settings.accounts().sendingAccount();
    SmtpServer server;
    // Spaces around the host name are trimmed away.
    server.host = fields.SMTPServer.trimmed();
    server.port = static_cast<quint16>(fields.SMTPPort);
    server.security = fields.Security;
    server.user = fields.SMTPUser;
    server.password = fields.SMTPPassword;
    server.authenticate = fields.SMTPAuthenticate;
    server.signIn = fields.SignIn;
    return server;
}

bool DeliverySettings::moveToSentItems(const Settings& settings) {
    return settings.values().moveToSentItems;
}
