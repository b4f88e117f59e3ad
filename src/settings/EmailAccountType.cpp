/*
 * Gives the editor's display texts, each list's position matching its enum's order.
 */
#include "settings/EmailAccountType.h"

QStringList SmtpSecurityTexts() {
    return {QStringLiteral("STARTTLS when offered"), QStringLiteral("STARTTLS required"),
            QStringLiteral("SSL/TLS"), QStringLiteral("None")};
}

QStringList SmtpSignInTexts() {
    return {QStringLiteral("Password"), QStringLiteral("OAuth 2.0")};
}
