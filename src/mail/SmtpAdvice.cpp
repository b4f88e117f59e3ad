/*
 * Turns an SMTP reply into sentences for the user. enhancedCode() reads the RFC 3463 code from the
 * reply's first line, meaning() picks an explanation from that code, the reply code and the stage,
 * and permanence() adds whether retrying helps, based on the reply's hundreds range. forReply()
 * joins these with a space, leaving out any that are empty. tooLarge() states both sizes in
 * megabytes rounded to tenths.
 */
#include "mail/SmtpAdvice.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

namespace {

const QString kPasswordRefused = QStringLiteral(
    "The service no longer accepts the account password: use OAuth 2.0 sign-in (the account's "
    "\"Sign-in method\") or an app password made in the account's security settings.");
const QString kWrongOrRefusedPassword = QStringLiteral(
    "Either the user name or password is wrong, or the service no longer accepts the account "
    "password: use OAuth 2.0 sign-in (the account's \"Sign-in method\") or an app password "
    "made in the account's security settings.");
const QString kPasswordSwitchedOff = QStringLiteral(
    "The organisation has switched off password sign-in for SMTP: use OAuth 2.0 sign-in (the "
    "account's \"Sign-in method\"), or ask its administrator to allow SMTP sign-in for this "
    "mailbox.");
const QString kTokenRefused = QStringLiteral(
    "The service did not accept the OAuth 2.0 sign-in: sign in again with \"Sign in…\" in the "
    "account editor.");
const QString kRelayRefused = QStringLiteral(
    "The server does not let this account send to that address: check that the account signs "
    "in and that the sender address belongs to it.");
const QString kPermanent =
    QStringLiteral("The refusal is permanent: sending again will not help until this is changed.");
const QString kTemporary = QStringLiteral("The failure is temporary: try sending again later.");
const QString kNetwork = QStringLiteral(
    "This may be temporary: check the network connection and try sending again later.");

constexpr double kMegabyte = 1024.0 * 1024.0;

// Whole values print without decimals: 12.0 gives "12" and 12.5 gives "12.5".
QString megabytes(double value) {
    return QString::number(value, 'f', value == std::floor(value) ? 0 : 1);
}

// Rounds to a tenth of a MiB: 1572864 bytes gives 1.5.
double tenths(qint64 bytes) {
    return std::round(bytes * 10.0 / kMegabyte) / 10.0;
}

}  // namespace

QString SmtpAdvice::enhancedCode(const SmtpReply& reply) {
    // Anchored at the line's start; the trailing \b rejects a code run into a word, so "5.7.8x"
    // matches nothing. A reply with no lines gives an empty string.
    static const QRegularExpression code(QStringLiteral("^([245])\\.(\\d{1,3})\\.(\\d{1,3})\\b"));
    const QRegularExpressionMatch match = code.match(reply.lines.value(0));
    return match.hasMatch() ? match.captured(0) : QString();
}

bool SmtpAdvice::refusesSignIn(const SmtpReply& reply) {
    // A 534 or 535 counts whatever its enhanced code, and any other 5xx counts only with a 5.7.x
    // code.
    return reply.code == 535 || reply.code == 534 ||
           (reply.code >= 500 && enhancedCode(reply).startsWith(QStringLiteral("5.7.")));
}

QString SmtpAdvice::forReply(Stage stage, const SmtpReply& reply) {
    const QString said = meaning(stage, reply, enhancedCode(reply));
    const QString lasting = permanence(reply.code);
    if (said.isEmpty())
        return lasting;
    // For example, a 535 at Login gives the wrong-or-refused sentence followed by the permanent
    // one; a 3xx with no known meaning gives empty text.
    return lasting.isEmpty() ? said : said + QLatin1Char(' ') + lasting;
}

QString SmtpAdvice::meaning(Stage stage, const SmtpReply& reply, const QString& enhanced) {
    // Checked before the stage, so this code gets the same sentence at every step. The token check
    // comes before the password checks.
    if (enhanced == QLatin1String("5.7.30"))
        return kPasswordSwitchedOff;
    if (stage == Stage::TokenLogin && refusesSignIn(reply))
        return kTokenRefused;
    if (stage == Stage::Login) {
        if (enhanced == QLatin1String("5.7.139") || enhanced == QLatin1String("5.7.9"))
            return kPasswordRefused;
        if (reply.code == 535 || enhanced == QLatin1String("5.7.8"))
            return kWrongOrRefusedPassword;
    }
    if (stage == Stage::Recipient && reply.code >= 500) {
        // The word "relay" is searched across all lines of the reply, ignoring case.
        const bool relay = reply.lines.join(QLatin1Char(' '))
                               .contains(QLatin1String("relay"), Qt::CaseInsensitive);
        if (enhanced == QLatin1String("5.7.1") || relay)
            return kRelayRefused;
    }
    return QString();
}

QString SmtpAdvice::permanence(int code) {
    if (code >= 500 && code < 600)
        return kPermanent;
    if (code >= 400 && code < 500)
        return kTemporary;
    return QString();
}

QString SmtpAdvice::forNetwork() {
    return kNetwork;
}

QString SmtpAdvice::tooLarge(qint64 messageBytes, const QString& host, qint64 limitBytes) {
    const double limit = tenths(limitBytes);
    // Rounded alike, a message just over the limit would read as no larger than it.
    const double size = std::max(tenths(messageBytes), limit + 0.1);
    return QStringLiteral("The message is %1 MB; %2 accepts at most %3 MB.")
        .arg(megabytes(size), host, megabytes(limit));
}
