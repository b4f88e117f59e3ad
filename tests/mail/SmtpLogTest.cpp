/*
 * Checks the SMTP log written to the "shotwire.smtp" category: it is silent by default, and when
 * switched on it shows the command and reply dialogue while hiding every sign-in secret. sendOnce
 * runs one full signed-in send against an aiosmtpd server, and SmtpLogCapture collects what the
 * category writes under the rules a test gives. signInCases lists, for each mechanism, the secrets
 * in each form they could take on the wire.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QLoggingCategory>

#include "ClientProbe.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "common/LogCapture.h"
#include "common/TempDir.h"
#include "mail/SmtpClient.h"
#include "mail/SmtpLog.h"

namespace {

// What the "shotwire.smtp" category writes under the given rules.
class SmtpLogCapture : public LogCapture {
  public:
    // Captures this one category only, under the test's filter rules.
    explicit SmtpLogCapture(const QString& rules) : LogCapture("shotwire.smtp", rules) {}
};

const QString kToken = QStringLiteral("ya29.a0AfB_byC-9x~Yq/7+Zr=");

struct SignInCase {
    const char* mechanisms;  // what the server offers
    SmtpSignIn signIn;
    const char* serverLog;  // the server's own word that the login went through
    const char* shownAuth;  // the sign-in command as the log must show it
    // Every form in which the sign-in could leak into the log: the raw secret and its base64
    // encodings.
    QList<QByteArray> secrets;
};

// The payloads as they would cross the wire, built by hand from the RFCs rather than taken
// from the client.
QList<SignInCase> signInCases() {
    const QByteArray token = kToken.toUtf8();
    // The XOAUTH2 initial response: the user and the bearer token, separated and ended by \x01
    // bytes. The client sends it base64-encoded.
    const QByteArray xoauth2 =
        "user=ann\x01"
        "auth=Bearer " +
        token + "\x01\x01";
    // The PLAIN response joins an empty authorization identity, the user and the password with NUL
    // bytes: 1 + 3 + 1 + 6 = 11 bytes. The length is given because the string would otherwise stop
    // at its first NUL.
    return {
        {"LOGIN",
         SmtpSignIn::Password,
         "AUTH LOGIN ann ok tls=False",
         "C: AUTH LOGIN",
         {"s3cret", QByteArray("s3cret").toBase64(), QByteArray("ann").toBase64()}},
        {"PLAIN",
         SmtpSignIn::Password,
         "AUTH PLAIN ann ok tls=False",
         "C: AUTH PLAIN <withheld>",
         {"s3cret", QByteArray("\0ann\0s3cret", 11).toBase64(), QByteArray("s3cret").toBase64()}},
        {"XOAUTH2",
         SmtpSignIn::OAuth2,
         "AUTH XOAUTH2 ann ok tls=False",
         "C: AUTH XOAUTH2 <withheld>",
         {token, token.toBase64(), xoauth2.toBase64()}},
    };
}

// Signs in and sends one message to a fresh server; the server's log.
QStringList sendOnce(const SignInCase& c) {
    TempDir dir;
    // The server reads its accepted tokens from this file, so the file is written and closed
    // before the server starts.
    const QString tokens = dir.file(QStringLiteral("tokens"));
    QFile file(tokens);
    // EXPECT is used rather than ASSERT, because gtest's ASSERT macros need a function that
    // returns void.
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kToken.toUtf8());
    file.close();
    PythonServer server(
        QStringLiteral("aiosmtpd_server.py"),
        {QStringLiteral("--auth-in-clear"), QStringLiteral("--mechanisms"),
         QString::fromLatin1(c.mechanisms), QStringLiteral("--bearer-file"), tokens});
    EXPECT_TRUE(server.started()) << server.startError().toStdString();
    SmtpServer account = SmtpTestSupport::server(server.port(), SmtpSecurity::None, true);
    account.signIn = c.signIn;
    account.accessToken = kToken;
    SmtpClient client;
    ClientProbe probe(&client);
    client.setServer(account);
    client.send(SampleMessage::withoutAttachments());
    EXPECT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();
    // Disconnecting sends QUIT, which the dialogue test looks for in the log.
    client.disconnectFromServer();
    EXPECT_TRUE(probe.waitDisconnected());
    return server.log();
}

}  // namespace

// Empty rules leave both debug and warning output of the category off. A real send still runs, so
// the empty capture shows silence rather than nothing to log.
TEST(SmtpLog, isOffUnlessTheRulesSwitchItOn) {
    SmtpLogCapture log{QString()};
    EXPECT_FALSE(lcSmtp().isDebugEnabled());
    EXPECT_FALSE(lcSmtp().isWarningEnabled());
    const QStringList server = sendOnce(signInCases().first());
    ASSERT_FALSE(server.isEmpty());
    EXPECT_EQ(log.lines(), QStringList());
}

TEST(SmtpLog, showsTheDialogueButNeverWhatSignsIn) {
    for (const SignInCase& c : signInCases()) {
        SCOPED_TRACE(c.mechanisms);
        // Switching on the whole category lets the test see everything the client could write.
        SmtpLogCapture log(QStringLiteral("shotwire.smtp=true"));
        const QStringList server = sendOnce(c);
        ASSERT_FALSE(server.isEmpty());
        EXPECT_EQ(server.first(), QString::fromLatin1(c.serverLog));

        const QString text = log.text();
        // No secret may appear in any form, whether raw or base64.
        for (const QByteArray& secret : c.secrets) {
            EXPECT_FALSE(text.contains(QString::fromLatin1(secret))) << secret.toStdString();
        }
        // The dialogue itself must still show: EHLO, the sign-in command in its shown form, the
        // 235 success, the envelope, DATA, a 250 and QUIT.
        for (const QString& shown :
             {QStringLiteral("C: EHLO "), QString::fromLatin1(c.shownAuth),
              QStringLiteral("S: 235"), QStringLiteral("C: MAIL FROM:<ann@example.com>"),
              QStringLiteral("C: DATA"), QStringLiteral("S: 250"), QStringLiteral("C: QUIT")}) {
            EXPECT_TRUE(text.contains(shown)) << shown.toStdString() << "\n" << text.toStdString();
        }
    }
}

// LOGIN answers two prompts, the user name and then the password. Each answer sent must be
// replaced by its own placeholder, visible with only the debug level switched on.
TEST(SmtpLog, aLoginByLoginShowsBothAnswersAsWithheld) {
    SmtpLogCapture log(QStringLiteral("shotwire.smtp.debug=true"));
    sendOnce(signInCases().first());
    EXPECT_TRUE(log.lines().contains(QStringLiteral("C: <user name withheld>")));
    EXPECT_TRUE(log.lines().contains(QStringLiteral("C: <password withheld>")));
}
