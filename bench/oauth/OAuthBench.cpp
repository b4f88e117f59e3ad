// Signs in against the test authorization server (tests/mail/oauth_server.py), sends one
// message by XOAUTH2 to aiosmtpd, then refreshes the token and sends again. Reports, per run,
// the time from the start of the sign-in to the first delivered message, the time of the
// refresh, and the longest pause of the event loop during each.
//
// Usage: bench_oauth [runs]

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTemporaryDir>
#include <QTimer>
#include <QUrlQuery>
#include <cstdio>
#include <functional>

#include "mail/SmtpClient.h"
#include "oauth/BrowserOpener.h"
#include "oauth/OAuthAccount.h"
#include "oauth/OAuthSignIn.h"
#include "oauth/OAuthTokens.h"
#include "settings/SecretStore.h"

namespace {

// Interval of the pause meter's timer; a pause is the gap between two ticks, so an idle loop
// reports about 2 ms and anything much longer means the loop was held up.
constexpr int kTickMs = 2;

// Keeps one run's secrets in memory, so each run's OAuthTokens starts with nothing stored and the
// sign-in has to go all the way through; a write overwrites any earlier value for the key.
class MemoryStore : public SecretStore {
  public:
    // On NotFound the caller's secret is left as it was.
    Result read(const QString& key, QString& secret) override {
        if (!m_secrets.contains(key))
            return Result::NotFound;
        secret = m_secrets.value(key);
        return Result::Ok;
    }
    Result write(const QString& key, const QString& secret) override {
        m_secrets.insert(key, secret);
        return Result::Ok;
    }
    Result remove(const QString& key) override {
        // QHash::remove returns how many entries it removed, so a key that was never written gives
        // NotFound.
        return m_secrets.remove(key) ? Result::Ok : Result::NotFound;
    }

  private:
    QHash<QString, QString> m_secrets;
};

// Starts a Python test server from the tests' mail folder and reads its standard output line by
// line until one starts with "PORT ", returning the number after it; returns 0 if ten seconds pass
// with no new output, if the process ends first, or if the number does not parse.
quint16 startServer(QProcess& process, const QString& script, const QStringList& arguments) {
    // Standard error goes straight to this program's, which leaves standard output for the PORT
    // line.
    process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process.start(QStringLiteral("/usr/bin/python3"),
                  QStringList{QStringLiteral(SHOTWIRE_MAIL_TEST_DIR "/") + script} + arguments);
    while (process.waitForReadyRead(10000)) {
        const QByteArray line = process.readLine().trimmed();
        if (line.startsWith("PORT "))
            return quint16(line.mid(5).toUInt());
    }
    return 0;
}

// The longest gap between ticks of a 2 ms timer while it runs.
class PauseMeter {
  public:
    // Each tick stores the time since the previous tick, or since start, and keeps the largest.
    PauseMeter() {
        m_timer.setInterval(kTickMs);
        QObject::connect(&m_timer, &QTimer::timeout,
                         [this] { m_longest = std::max(m_longest, m_clock.restart()); });
    }
    void start() {
        m_longest = 0;
        m_clock.start();
        m_timer.start();
    }
    // The time since the last tick counts as well, so a stall just before stop, with no tick after
    // it, is still reported.
    qint64 stop() {
        m_timer.stop();
        return std::max(m_longest, m_clock.elapsed());
    }

  private:
    QTimer m_timer;
    QElapsedTimer m_clock;
    qint64 m_longest = 0;
};

// Runs the event loop until done() is true, blocking up to 50 ms per pass when nothing is pending;
// there is no overall limit.
void waitFor(const std::function<bool()>& done) {
    while (!done())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // A count that is not a number reads as 0, and then no run happens.
    const int runs = argc > 1 ? QByteArray(argv[1]).toInt() : 5;
    QTemporaryDir work;
    // The same file path is handed to both servers.
    const QString bearers = work.filePath(QStringLiteral("bearers"));
    QProcess oauthProcess;
    QProcess smtpProcess;
    const quint16 oauthPort =
        startServer(oauthProcess, QStringLiteral("oauth_server.py"),
                    {"--log", work.filePath("oauth.log"), "--bearer-file", bearers});
    const quint16 smtpPort =
        startServer(smtpProcess, QStringLiteral("aiosmtpd_server.py"),
                    {"--log", work.filePath("smtp.log"), "--save", work.path(), "--auth-in-clear",
                     "--bearer-file", bearers, "--mechanisms", "XOAUTH2"});
    // A 0 from startServer means that no PORT line arrived.
    if (oauthPort == 0 || smtpPort == 0) {
        std::fprintf(stderr, "the test servers did not start\n");
        return 1;
    }

    // The browser: follows the authorization address and its redirect, as one that agrees.
    QNetworkAccessManager browser;
    // Stands in for the user's browser. The authorization address is fetched with redirects off so
    // that the reply's Location can be read, then that address is fetched once and its answer
    // ignored. The function returns true at once, before either request ends.
    BrowserOpener::replace([&browser](const QUrl& url) {
        QNetworkRequest request(url);
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                             QNetworkRequest::ManualRedirectPolicy);
        QNetworkReply* reply = browser.get(request);
        QObject::connect(reply, &QNetworkReply::finished, [reply, &browser] {
            // deleteLater only schedules the deletion, so the header is still read from a live
            // reply within this slot.
            reply->deleteLater();
            const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
            if (location.isValid())
                QObject::connect(browser.get(QNetworkRequest(location)), &QNetworkReply::finished,
                                 [] {});
        });
        return true;
    });

    OAuthAccount account;
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(oauthPort);
    account.provider = QStringLiteral("Custom");
    account.user = QStringLiteral("ann");
    account.authorizeUrl = base + QStringLiteral("/authorize");
    account.tokenUrl = base + QStringLiteral("/token");
    account.clientId = QStringLiteral("shotwire-test");
    // offline_access is the standard OAuth scope that asks for a refresh token, which the second,
    // refreshing send of each run uses.
    account.scope = QStringLiteral("mail offline_access");

    MailMessage message;
    message.from = {QStringLiteral("Ann"), QStringLiteral("ann@example.com")};
    message.recipients = {{QString(), QStringLiteral("bob@example.org")}};
    message.subject = QStringLiteral("Signed in by token");
    message.body = {QStringLiteral("Hello.")};
    message.date = QDateTime::currentDateTime();

    PauseMeter pauses;
    for (int run = 1; run <= runs; ++run) {
        // Everything that holds tokens or a connection is built anew for each run, so every run
        // measures a full sign-in.
        MemoryStore store;
        OAuthTokens tokens(&store);
        OAuthSignIn signIn(tokens);
        SmtpClient client;
        SmtpServer server;
        server.host = QStringLiteral("127.0.0.1");
        server.port = smtpPort;
        server.security = SmtpSecurity::None;
        server.user = account.user;
        server.authenticate = true;
        server.signIn = SmtpSignIn::OAuth2;

        QElapsedTimer clock;
        clock.start();
        pauses.start();
        bool signedIn = false;
        bool ended = false;
        QObject::connect(&signIn, &OAuthSignIn::finished, [&](bool ok, const QString& text) {
            signedIn = ok;
            ended = true;
            if (!ok)
                std::fprintf(stderr, "sign-in failed: %s\n", qPrintable(text));
        });
        signIn.start(account);
        waitFor([&] { return ended; });
        // A failed sign-in ends the program with 1, and no later run happens.
        if (!signedIn)
            return 1;
        // Fetches a token (a fresh one when asked), waits for it, puts it on the server settings,
        // sends the message and waits for the result; returns whether the send succeeded.
        auto sendWithToken = [&](bool fresh) {
            QString token;
            bool fetched = false;
            tokens.fetch(account, fresh, [&](const QString& t, const QString&) {
                token = t;
                fetched = true;
            });
            waitFor([&] { return fetched; });
            server.accessToken = token;
            client.setServer(server);
            bool sent = false;
            bool finished = false;
            // Single-shot because the slot writes to this call's locals. A connection left in
            // place would fire again on the next send and write to variables that no longer exist.
            QObject::connect(
                &client, &SmtpClient::finished, &app,
                [&](bool ok, const QString&) {
                    sent = ok;
                    finished = true;
                },
                Qt::SingleShotConnection);
            client.send(message);
            waitFor([&] { return finished; });
            return sent;
        };
        // The clock started before signIn.start, so this time covers the sign-in, the token fetch
        // and the first delivery together.
        const bool first = sendWithToken(false);
        const qint64 signInToSent = clock.elapsed();
        const qint64 signInPause = pauses.stop();
        // cancel comes after the readings are taken, so its cost falls in neither phase.
        client.cancel();

        clock.restart();
        pauses.start();
        // true asks fetch for a fresh token, so this phase times the refresh together with the
        // second delivery.
        const bool second = sendWithToken(true);
        const qint64 refreshToSent = clock.elapsed();
        const qint64 refreshPause = pauses.stop();
        client.cancel();
        // " FAILED" is appended when either send did not succeed; the times are printed either
        // way.
        std::printf(
            "run %d: sign-in to delivered %lld ms (longest pause %lld ms); refresh to "
            "delivered %lld ms (longest pause %lld ms)%s\n",
            run, static_cast<long long>(signInToSent), static_cast<long long>(signInPause),
            static_cast<long long>(refreshToSent), static_cast<long long>(refreshPause),
            first && second ? "" : " FAILED");
    }
    oauthProcess.kill();
    smtpProcess.kill();
    // Waiting after kill lets both server processes be reaped before the program exits.
    oauthProcess.waitForFinished();
    smtpProcess.waitForFinished();
    return 0;
}
