// Two figures of the Outbox manager against a local SMTP sink:
//  sendall  twenty queued messages of one 1 MB attachment each, sent by Send All over one
//           connection; also writes each message's MIME bytes as mime-<n>.eml so that
//           run-delivery-bench.sh can time twenty curl uploads of the same bytes.
//  pause    the shown Outbox window sending one message of 2 MB attachments, 20 MB in all
//           unless a size in MB is given: the longest pause of its event loop from the click
//           on Send until the command has ended.
//
// Usage: bench_delivery sendall|pause <port> <work folder> [temporary|files [megabytes]]
// "temporary" keeps the attachments' bytes in the database (as grabs are), so the pause figure
// includes writing them back out; without it they are files named by path.

#include <fcntl.h>
#include <unistd.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <memory>

#include "common/MemoryDataPath.h"
#include "common/SilentPrompts.h"
#include "delivery/OutboxDelivery.h"
#include "delivery/SendingState.h"
#include "delivery/TfrmManageOutbox.h"
#include "mail/MimeWriter.h"
#include "mailstore/DataPathSetting.h"
#include "mailstore/TSWDM.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"

namespace {

QString writeRandomFile(const QString& path, qint64 size, quint32 seed) {
    QByteArray block(int(size), '\0');
    QRandomGenerator random(seed);
    random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    file.write(block);
    return path;
}

MailMessage message(const QString& subject, const QStringList& paths, bool temporary) {
    MailMessage m;
    m.from = {QStringLiteral("Bench Sender"), QStringLiteral("sender@example.com")};
    m.recipients = {{QString(), QStringLiteral("sink@example.org")}};
    m.subject = subject;
    m.body = {QStringLiteral("Benchmark message."), QString()};
    m.date = QDateTime::currentDateTime();
    for (const QString& path : paths) {
        m.parts.append(
            {temporary ? MailPart::Kind::TemporaryAttachment : MailPart::Kind::Attachment,
             path,
             path,
             {}});
    }
    return m;
}

void writeMime(const MailMessage& m, const QString& path) {
    MimeWriter writer(m);
    writer.openAttachments();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    writer.write(fd, MimeWriter::Framing::Plain);
    ::close(fd);
}

struct Bench {
    QString work;
    MemoryDataPath dataPath;
    bool failed = false;
    // Nothing is asked in a benchmark; any question is a failure worth printing.
    SilentPrompts prompts{[this](const Prompts::Message& message) {
        std::fprintf(stderr, "asked: %s\n", qPrintable(message.text));
        failed = true;
        return Prompts::Button::Ok;
    }};
    std::unique_ptr<TSWDM> store;
    Settings settings;
    SendingState sending;

    Bench(const QString& folder, quint16 port) : work(folder) {
        QDir().mkpath(work + QStringLiteral("/data"));
        QDir().mkpath(work + QStringLiteral("/temp"));
        store = std::make_unique<TSWDM>(prompts, dataPath, work + QStringLiteral("/temp"));
        store->database().connect(work + QStringLiteral("/data"));
        store->database().create();
        store->openTables();
        EmailAccountType account;
        account.SMTPServer = QStringLiteral("127.0.0.1");
        account.SMTPPort = port;
        account.Security = SmtpSecurity::None;
        account.FromEmail = QStringLiteral("sender@example.com");
        settings.accounts().setAccounts({QStringLiteral("Bench")}, {account}, 0);
        Settings::Values values = Settings::defaults();
        values.moveToSentItems = true;
        settings.commit(values);
    }
};

int sendAll(Bench& bench) {
    for (int i = 0; i < 20; ++i) {
        const QString file = writeRandomFile(QStringLiteral("%1/shot%2.jpg").arg(bench.work).arg(i),
                                             1024 * 1024, quint32(i + 1));
        const MailMessage m = message(QStringLiteral("Message %1").arg(i + 1), {file}, true);
        writeMime(m, QStringLiteral("%1/mime-%2.eml").arg(bench.work).arg(i + 1));
        bench.store->storeMessage(TSWDM::MailTable::Outbox, m);
        QFile::remove(file);
    }
    OutboxDelivery delivery(*bench.store, bench.settings, bench.sending, bench.prompts);
    delivery.setOnlineCheck([] { return true; });
    QElapsedTimer clock;
    QObject::connect(&delivery, &MailSender::commandFinished, qApp, &QCoreApplication::quit);
    QTimer::singleShot(200, [&] {
        clock.start();
        delivery.sendAll();
    });
    qApp->exec();
    const qint64 ns = clock.nsecsElapsed();
    if (bench.failed) {
        return 1;  // a send that failed early would pass for a fast one
    }
    std::printf("Send All of 20 x 1 MB    %.1f ms (%.1f ms per message)\n", ns / 1e6, ns / 20e6);
    return 0;
}

int pause(Bench& bench, bool temporary, int megabytes) {
    QStringList files;
    for (int i = 0; i < std::max(1, megabytes / 2); ++i) {
        files << writeRandomFile(QStringLiteral("%1/big%2.jpg").arg(bench.work).arg(i),
                                 2 * 1024 * 1024, quint32(i + 100));
    }
    bench.store->storeMessage(
        TSWDM::MailTable::Outbox,
        message(QStringLiteral("%1 megabytes").arg(megabytes), files, temporary));
    auto layoutSettings = std::make_unique<QSettings>(bench.work + QStringLiteral("/layout.ini"),
                                                      QSettings::IniFormat);
    SettingsStore layouts(std::move(layoutSettings));
    TfrmManageOutbox window({*bench.store, layouts, bench.prompts, nullptr}, bench.settings,
                            bench.sending);
    window.delivery().setOnlineCheck([] { return true; });
    window.show();

    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longest = 0;
    qint64 longestAt = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(2);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - lastTick > longest) {
            longest = now - lastTick;
            longestAt = lastTick;
        }
        lastTick = now;
    });
    qint64 clickNs = 0;
    QObject::connect(&window.delivery(), &MailSender::commandFinished, qApp,
                     &QCoreApplication::quit);
    QTimer::singleShot(500, [&] {
        clock.start();
        ticker.start();
        window.bnSendClick();
        clickNs = clock.nsecsElapsed();
        // The click's own time is a pause the user sees too.
        if (clickNs > longest) {
            longest = clickNs;
            longestAt = 0;
        }
        lastTick = clickNs;
    });
    qApp->exec();
    const qint64 total = clock.nsecsElapsed();
    std::printf("attachments              %d MB, %s\n", megabytes,
                temporary ? "in the database" : "files by path");
    std::printf("send command             %.1f ms\n", total / 1e6);
    std::printf("click on Send returned   %.1f ms\n", clickNs / 1e6);
    std::printf("longest event-loop gap   %.1f ms, from %.1f ms (timer every 2 ms)\n",
                longest / 1e6, longestAt / 1e6);
    return bench.failed || bench.store->database().isConnected() == false ? 1 : 0;
}

}  // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 4) {
        std::fprintf(stderr,
                     "usage: bench_delivery sendall|pause <port> <work folder> "
                     "[temporary|files [megabytes]]\n");
        return 2;
    }
    const QString mode = QString::fromLocal8Bit(argv[1]);
    Bench bench(QString::fromLocal8Bit(argv[3]), quint16(QByteArray(argv[2]).toUInt()));
    if (mode == QLatin1String("sendall")) {
        return sendAll(bench);
    }
    return pause(bench, argc > 4 && QByteArray(argv[4]) == "temporary",
                 argc > 5 ? QByteArray(argv[5]).toInt() : 20);
}
