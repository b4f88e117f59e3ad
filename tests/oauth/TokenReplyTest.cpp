/*
 * Table-drives TokenReply::parse with an HTTP status, a body, a host name for messages and a fixed
 * moment as now. Each row gives the expected ok flag, error code and error text, and, on success,
 * the access token and the lifetime in seconds from now.
 */
#include <gtest/gtest.h>

#include "oauth/TokenReply.h"

namespace {

// A fixed now makes the lifetime exact: in the first row, kNow.secsTo(expiresAt) is 3599.
const QDateTime kNow(QDate(2026, 12, 17), QTime(8, 0), Qt::UTC);

}  // namespace

TEST(TokenReply, theEndpointsAnswersAreReadAsRfc6749Says) {
    // A 200 status without access_token still fails, with a text naming the status. A non-JSON 502
    // body gets a message of its own.
    const struct {
        int status;
        QByteArray body;
        bool ok;
        QString error;
        QString errorText;
        qint64 lifetime;  // seconds, when ok
    } cases[] = {
        {200,
         R"({"access_token":"a1","token_type":"Bearer","expires_in":3599,"refresh_token":"r1"})",
         true, "", "", 3599},
        // No lifetime, or an absurd one: an hour.
        {200, R"({"access_token":"a1"})", true, "", "", 3600},
        {200, R"({"access_token":"a1","expires_in":999999999})", true, "", "", 3600},
        {400,
         R"({"error":"invalid_grant","error_description":"Token has been expired or revoked."})",
         false, "invalid_grant",
         "The sign-in server login.example refused: invalid_grant (Token has been expired or "
         "revoked.).",
         0},
        {200, R"({"token_type":"Bearer"})", false, "",
         "The sign-in server login.example refused: HTTP status 200.", 0},
        {502, "<html>Bad gateway</html>", false, "",
         "The sign-in server login.example sent an answer that is not a token (HTTP status 502).",
         0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.body.toStdString());
        // The host passed here, "login.example", is the one every error text names.
        const TokenReply reply = TokenReply::parse(c.status, c.body, "login.example", kNow);
        EXPECT_EQ(reply.ok, c.ok);
        EXPECT_EQ(reply.error, c.error);
        EXPECT_EQ(reply.errorText, c.errorText);
        if (c.ok) {
            EXPECT_EQ(reply.accessToken, "a1");
            EXPECT_EQ(kNow.secsTo(reply.expiresAt), c.lifetime);
        } else {
            // Every failing row must leave accessToken empty, including the 200 status with no
            // token.
            EXPECT_EQ(reply.accessToken, "");
        }
    }
}
