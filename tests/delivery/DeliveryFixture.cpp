/*
 * Shared fixture steps for the delivery tests. SetUp opens or creates the mail database in a
 * temporary folder and turns on moving sent mail to Sent Items. useServer then installs a single
 * plain-text account, and queue stores messages with attachments written to their own files. After
 * a send, cli reads the database through the separate sqlite3 program, record and lines collect
 * the sender's status lines, waitIdle runs the event loop until sending stops, and tempEntries
 * lists what the send left behind.
 */
#include "DeliveryFixture.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "delivery/MailSender.h"

void DeliveryFixture::SetUp() {
    // The store gets the private temporary folder, the folder whose leftovers tempEntries later
    // lists.
    store = std::make_unique<TSWDM>(prompts, dataPath, temp.path());
    store->database().connect(data.path());
    // A fresh temporary folder has no database yet, so the connection fails and create() builds
    // one there.
    if (!store->database().isConnected()) {
        store->database().create();
    }
    ASSERT_TRUE(store->openTables());
    // Every test starts with sent messages moved to Sent Items; tests that want otherwise call
    // setMoveToSentItems(false).
    setMoveToSentItems(true);
}

void DeliveryFixture::useServer(quint16 port, bool authenticate, const QString& host) {
    EmailAccountType account;
    account.SMTPServer = host;
    account.SMTPPort = port;
    account.Security = SmtpSecurity::None;
    account.FromName = QStringLiteral("Ann Sender");
    account.FromEmail = QStringLiteral("ann@example.com");
    account.SMTPUser = QStringLiteral("ann");
    account.SMTPPassword = QStringLiteral("s3cret");
    account.SMTPAuthenticate = authenticate;
    // Replaces every account with the single account "Test" and selects it at index 0.
    settings.accounts().setAccounts({QStringLiteral("Test")}, {account}, 0);
}

void DeliveryFixture::setMoveToSentItems(bool on) {
    // Starts from the defaults, so any earlier changes to other settings are dropped as well.
    Settings::Values values = Settings::defaults();
    values.moveToSentItems = on;
    settings.commit(values);
}

QString DeliveryFixture::makeFile(const QString& name, const QByteArray& bytes) {
    return files.fileInOwnFolder(name, bytes);
}

qint64 DeliveryFixture::queue(const QString& subject, const QList<QByteArray>& attachments,
                              TSWDM::MailTable table, const QString& to) {
    MailMessage message;
    message.from = {QStringLiteral("Ann Sender"), QStringLiteral("ann@example.com")};
    for (const QString& address : to.split(QLatin1Char(','))) {
        message.recipients << MailAddress{QString(), address.trimmed()};
    }
    message.subject = subject;
    message.body = {QStringLiteral("Hello,"), QStringLiteral("the pictures.")};
    int n = 0;
    for (const QByteArray& bytes : attachments) {
        // Attachments are numbered from 1: shot1.jpg, shot2.jpg and so on, each in its own folder.
        const QString path = makeFile(QStringLiteral("shot%1.jpg").arg(++n), bytes);
        message.parts << MailPart{MailPart::Kind::TemporaryAttachment, path, path, {}};
    }
    const std::optional<qint64> id = store->storeMessage(table, message);
    EXPECT_TRUE(id.has_value());
    // If storing fails, the test is marked failed and -1 is returned in place of an ID.
    return id.value_or(-1);
}

QString DeliveryFixture::cli(const QString& sql) const {
    QProcess process;
    // -batch runs the single SQL statement against Shotwire.db in the data folder, from a process
    // outside the store.
    process.start(QStringLiteral("sqlite3"),
                  {QStringLiteral("-batch"), QDir(data.path()).filePath("Shotwire.db"), sql});
    EXPECT_TRUE(process.waitForFinished(30000));
    EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

void DeliveryFixture::record(MailSender& sender) {
    // The online check always says yes, so no test depends on the machine's network state.
    sender.setOnlineCheck([] { return true; });
    QObject::connect(&sender, &MailSender::statusLine,
                     [this](const QString& text) { events << QStringLiteral("line:") + text; });
    QObject::connect(&sender, &MailSender::progressChanged,
                     [this](int percent) { events << QStringLiteral("progress:%1").arg(percent); });
    QObject::connect(&sender, &MailSender::commandFinished, [this] { ++commandsEnded; });
}

QStringList DeliveryFixture::lines() const {
    QStringList result;
    for (const QString& event : events) {
        if (event.startsWith(QStringLiteral("line:"))) {
            // Drops the five-character "line:" prefix.
            result << event.mid(5);
        }
    }
    return result;
}

bool DeliveryFixture::waitIdle(MailSender& sender, int milliseconds) {
    // Idle means both that the shared sending flag is off and that Cancel is disabled; either one
    // alone can still be set while a command winds down.
    return QTest::qWaitFor([&] { return !sender.sending().isSending() && !sender.cancelEnabled(); },
                           milliseconds);
}

QStringList DeliveryFixture::tempEntries() const {
    QStringList entries;
    // Recursive and including hidden entries, so anything left at any depth of the temporary
    // folder is reported.
    QDirIterator it(temp.path(), QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        entries << it.next();
    }
    return entries;
}
