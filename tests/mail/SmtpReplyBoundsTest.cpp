/*
 * Feeds SmtpClient replies that are too long, too wide, endless or trickling from a scripted
 * server. It checks that each send ends within its time-out, with a short error and without large
 * memory growth. HostileCase rows pair a --fail script with a reply time-out, the expected error
 * and whether the connection survives; replyTimeouts sets every reply bound to one value. A second
 * test makes the reply to QUIT endless and checks that the disconnect still completes.
 */
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QRegularExpression>

#include "ClientProbe.h"
#include "Printers.h"
#include "PythonServer.h"
#include "SampleMessage.h"
#include "SmtpTestSupport.h"
#include "common/PeakMemory.h"
#include "mail/SmtpClient.h"

namespace {

SmtpTimeouts replyTimeouts(int milliseconds) {
    SmtpTimeouts t;
    t.greeting = t.command = t.dataStart = t.dataBlock = t.dataEnd = t.quit = milliseconds;
    return t;
}

// Builds the first count lines of a long reply as the error text shows them: each line is "550 "
// and 70 e's, joined by single spaces.
QString eLines(int count) {
    const QString line = QStringLiteral("550 ") + QString(70, QLatin1Char('e'));
    QStringList lines;
    for (int i = 0; i < count; ++i)
        lines << line;
    return lines.join(QLatin1Char(' '));
}

struct HostileCase {
    const char* fail;  // the scripted server's --fail argument
    int replyTimeout;
    QString expected;  // the error text
    bool endsAtTimeout;
    bool usable;  // the reply was whole, so the connection goes on
};

// The limits in the texts are 100 lines and 32 KB per reply. The fourth row stays within them, and
// its reply is shown cut to three lines and an ellipsis. Only the trickle row reaches its
// time-out, so only it sets endsAtTimeout.
const HostileCase kCases[] = {
    {"rset=long:550:200000", 5000,
     "The mail server's reply to RSET is too long (more than 100 lines).", false, false},
    {"ehlo=endless:250", 5000, "The mail server's reply to EHLO is too long (more than 100 lines).",
     false, false},
    {"greeting=wide:220", 5000,
     "The mail server's reply to the greeting is too long (more than 32 KB).", false, false},
    // Within the limits, but longer than a message box should show.
    {"rset=long:550:50", 5000,
     "The mail server answered RSET with \"" + eLines(3) +
         QStringLiteral(" …\". The refusal is permanent: sending again will not help until this "
                        "is changed."),
     false, true},
    // Every byte comes well within the time-out, the reply never.
    {"ehlo=trickle", 1500,
     "The mail server did not answer EHLO within 1.5 seconds. This may be temporary: check the "
     "network connection and try sending again later.",
     true, false},
};

}  // namespace

TEST(SmtpReplyBounds, aHugeEndlessOrTricklingReplyEndsShortlyWithAShortError) {
    for (const HostileCase& c : kCases) {
        SCOPED_TRACE(c.fail);
        PythonServer server("scripted_smtp_server.py", {"--fail", c.fail});
        ASSERT_TRUE(server.started());
        SmtpClient client;
        client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
        client.setTimeouts(replyTimeouts(c.replyTimeout));
        ClientProbe probe(&client);
        const qint64 peakBefore = PeakMemory::peakKiB();
        QElapsedTimer elapsed;
        elapsed.start();

        client.send(SampleMessage::withoutAttachments());
        // The wait's own bound is 10 s past the time-out, so a client that never ends fails the
        // test instead of hanging it.
        EXPECT_FALSE(probe.waitFinished(c.replyTimeout + 10000));

        if (c.endsAtTimeout) {
            // Qt's coarse timers may fire up to 5% early.
            EXPECT_GE(elapsed.elapsed(), c.replyTimeout * 9 / 10);
        }
        // Generous: the reply timer starts a little after the clock here.
        EXPECT_LT(elapsed.elapsed(), c.replyTimeout + 2000);
        EXPECT_EQ(probe.errorText, c.expected);
        // Peak memory may grow by less than 200 MiB (200 × 1024 KiB), so an over-long reply is
        // never held in memory whole.
        EXPECT_LT(PeakMemory::peakKiB() - peakBefore, 200 * 1024);
        // Only a whole reply, even one shown cut, leaves the connection up.
        EXPECT_EQ(client.isConnected(), c.usable);
        client.disconnectFromServer();
        EXPECT_TRUE(probe.waitDisconnected());
        EXPECT_TRUE(server.waitForLogLine("CLOSE"));
        EXPECT_TRUE(server.messageFiles().isEmpty());
    }
}

TEST(SmtpReplyBounds, anEndlessReplyToQuitStillEndsInADisconnect) {
    PythonServer server("scripted_smtp_server.py", {"--fail", "quit=endless:221"});
    ASSERT_TRUE(server.started());
    SmtpClient client;
    client.setServer(SmtpTestSupport::server(server.port(), SmtpSecurity::None, false));
    // Long enough that only the reply's limit can end the wait in time.
    client.setTimeouts(replyTimeouts(30000));
    ClientProbe probe(&client);
    // Connects without sending; a successful connect emits finished() once.
    client.connectToServer();
    ASSERT_TRUE(probe.waitFinished()) << probe.errorText.toStdString();

    client.disconnectFromServer();
    // The endless reply to QUIT must be ended by the reply limits, well inside 10 s, even though
    // the time-outs are 30 s.
    EXPECT_TRUE(probe.waitDisconnected(10000));
    EXPECT_EQ(probe.finishes, 1) << "no second finished() for the disconnect";
    EXPECT_EQ(probe.statuses.mid(probe.statuses.size() - 2),
              (QStringList{"Disconnecting.", "Disconnected."}));
    EXPECT_FALSE(client.isConnected());
}
