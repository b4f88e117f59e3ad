/*
 * Checks three parts of SmtpAdvice: the advice chosen for a reply from its stage, code and
 * enhanced status code; the reading of that enhanced code from the reply's first line; and the
 * wording of the size refusal in megabytes. The expected texts are built from shared sentences, so
 * each case shows which explanation comes first and whether the permanent or the temporary
 * sentence follows.
 */
#include <gtest/gtest.h>

#include "Printers.h"
#include "mail/SmtpAdvice.h"

namespace {

using Stage = SmtpAdvice::Stage;

const QString kPermanent =
    QStringLiteral("The refusal is permanent: sending again will not help until this is changed.");
const QString kTemporary = QStringLiteral("The failure is temporary: try sending again later.");
const QString kPasswordRefused = QStringLiteral(
    "The service no longer accepts the account password: use OAuth 2.0 sign-in (the account's "
    "\"Sign-in method\") or an app password made in the account's security settings.");
const QString kWrongOrRefused = QStringLiteral(
    "Either the user name or password is wrong, or the service no longer accepts the account "
    "password: use OAuth 2.0 sign-in (the account's \"Sign-in method\") or an app password "
    "made in the account's security settings.");
const QString kSwitchedOff = QStringLiteral(
    "The organisation has switched off password sign-in for SMTP: use OAuth 2.0 sign-in (the "
    "account's \"Sign-in method\"), or ask its administrator to allow SMTP sign-in for this "
    "mailbox.");
const QString kTokenRefused = QStringLiteral(
    "The service did not accept the OAuth 2.0 sign-in: sign in again with \"Sign in…\" in the "
    "account editor.");
const QString kRelay = QStringLiteral(
    "The server does not let this account send to that address: check that the account signs "
    "in and that the sender address belongs to it.");

struct AdviceCase {
    Stage stage;
    int code;
    QString line;  // the reply's first line, after the code
    QString expected;
};

}  // namespace

// A 5xx code adds the permanent sentence and a 4xx code the temporary one. The explanation before
// it depends on the stage as well as the wording, so the Sender and Other rows get no explanation.
// A 334 continuation during token login is no refusal and gets no advice at all.
TEST(SmtpAdvice, eachRefusalIsToldWhatItMeansAndWhetherItLasts) {
    // The replies are the ones the services write.
    const AdviceCase cases[] = {
        {Stage::Login, 535, "5.7.8 Username and Password not accepted.",
         kWrongOrRefused + ' ' + kPermanent},
        {Stage::Login, 535,
         "5.7.139 Authentication unsuccessful, SmtpClientAuthentication is disabled for the "
         "Tenant.",
         kPasswordRefused + ' ' + kPermanent},
        {Stage::Login, 534, "5.7.9 Application-specific password required.",
         kPasswordRefused + ' ' + kPermanent},
        {Stage::Login, 550, "5.7.30 Basic authentication is not supported for Client Submission.",
         kSwitchedOff + ' ' + kPermanent},
        {Stage::TokenLogin, 535, "5.7.3 Authentication unsuccessful",
         kTokenRefused + ' ' + kPermanent},
        {Stage::TokenLogin, 334, "eyJzdGF0dXMiOiI0MDEifQ==", QString()},
        {Stage::Recipient, 554, "5.7.1 <bob@example.org>: Relay access denied",
         kRelay + ' ' + kPermanent},
        {Stage::Recipient, 550, "Relaying denied", kRelay + ' ' + kPermanent},
        {Stage::Recipient, 550, "5.1.1 No such user", kPermanent},
        {Stage::Recipient, 451, "4.7.1 Greylisted, try again", kTemporary},
        // The same words elsewhere mean something else.
        {Stage::Sender, 554, "5.7.1 Sender address rejected", kPermanent},
        {Stage::Other, 535, "5.7.8 Bad credentials", kPermanent},
        {Stage::Login, 454, "4.7.0 Temporary authentication failure", kTemporary},
        {Stage::Other, 421, "4.3.2 Service shutting down", kTemporary},
    };
    for (const AdviceCase& c : cases) {
        SCOPED_TRACE(c.line.toStdString());
        // Each reply carries a single line: the text after the code.
        EXPECT_EQ(SmtpAdvice::forReply(c.stage, SmtpReply{c.code, {c.line}}), c.expected);
    }
}

TEST(SmtpAdvice, theEnhancedCodeIsReadOnlyAtTheStartOfTheReply) {
    // The code is read only when the line begins with it. A last part of three digits is accepted
    // but one of four gives nothing, and a reply with no lines gives an empty string.
    EXPECT_EQ(SmtpAdvice::enhancedCode(SmtpReply{535, {"5.7.139 Authentication unsuccessful"}}),
              "5.7.139");
    EXPECT_EQ(SmtpAdvice::enhancedCode(SmtpReply{535, {"Authentication 5.7.8 failed"}}), "");
    EXPECT_EQ(SmtpAdvice::enhancedCode(SmtpReply{550, {"5.7.300 x"}}), "5.7.300");
    EXPECT_EQ(SmtpAdvice::enhancedCode(SmtpReply{550, {"5.7.3000 x"}}), "");
    EXPECT_EQ(SmtpAdvice::enhancedCode(SmtpReply{550, {}}), "");
}

TEST(SmtpAdvice, theSizeRefusalNamesBothSizesInMegabytes) {
    const struct {
        qint64 message;
        qint64 limit;
        QString expected;
    } cases[] = {
        {3 * 1048576, 1048576, "The message is 3 MB; smtp.example.com accepts at most 1 MB."},
        // Gmail's limit, and a message of 40.26 MB.
        {42215424, 35882577, "The message is 40.3 MB; smtp.example.com accepts at most 34.2 MB."},
        // Just over: never shown as the same size as the limit.
        {10485761, 10485760, "The message is 10.1 MB; smtp.example.com accepts at most 10 MB."},
    };
    for (const auto& c : cases) {
        // 3 MB and 1 MB show no decimal. 42215424 bytes is 40.26 MB, shown as 40.3, and the limit
        // 35882577 is 34.22 MB, shown as 34.2. 10485761 bytes is barely over 10 MB yet shows as
        // 10.1, so it never reads the same as the limit.
        EXPECT_EQ(SmtpAdvice::tooLarge(c.message, "smtp.example.com", c.limit), c.expected);
    }
}
