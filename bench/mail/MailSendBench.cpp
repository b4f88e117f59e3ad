// Sends one message of ten 2 MB attachments to an SMTP server and reports the wall time of the
// send, the peak memory of the process and the longest pause of the event loop. Also writes
// the same message as a file, so that run-mail-bench.sh can time curl on the same bytes.
//
// Usage: bench_mail <port> <work folder>

#include <fcntl.h>
#include <sys/resource.h>
#include <unistd.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTimer>
#include <cstdio>

#include "mail/MimeWriter.h"
#include "mail/SmtpClient.h"

namespace {

constexpr int kAttachments = 10;
constexpr qint64 kAttachmentBytes = 2 * 1024 * 1024;
constexpr int kTickMs = 2;

MailMessage makeMessage(const QString& folder) {
    MailMessage message;
    message.from = {QStringLiteral("Bench Sender"), QStringLiteral("sender@example.com")};
    message.recipients = {{QString(), QStringLiteral("sink@example.org")}};
    message.subject = QStringLiteral("Twenty megabytes");
    message.body = {QStringLiteral("Ten attachments of 2 MB."), QString()};
    message.date = QDateTime::currentDateTime();
    QByteArray block(int(kAttachmentBytes), '\0');
    for (int i = 0; i < kAttachments; ++i) {
        QRandomGenerator random(quint32(i + 1));
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        const QString path = QStringLiteral("%1/shot%2.jpg").arg(folder).arg(i);
        QFile file(path);
        file.open(QIODevice::WriteOnly);
        file.write(block);
        message.parts.append({MailPart::Kind::Attachment, path, path, {}});
    }
    return message;
}

qint64 writeMimeFile(const MailMessage& message, const QString& path) {
    MimeWriter writer(message);
    writer.openAttachments();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    writer.write(fd, MimeWriter::Framing::Plain);
    ::close(fd);
    return QFileInfo(path).size();
}

long peakRssKb() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_maxrss;
}

}  // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: bench_mail <port> <work folder>\n");
        return 2;
    }
    const quint16 port = quint16(QByteArray(argv[1]).toUInt());
    const QString folder = QString::fromLocal8Bit(argv[2]);
    const MailMessage message = makeMessage(folder);
    const qint64 mimeBytes = writeMimeFile(message, folder + QStringLiteral("/message.eml"));
    const long rssBefore = peakRssKb();

    SmtpClient client;
    SmtpServer server;
    server.host = QStringLiteral("127.0.0.1");
    server.port = port;
    server.security = SmtpSecurity::None;
    client.setServer(server);

    // The event loop's health: a short timer that records how late each tick comes.
    QElapsedTimer clock;
    qint64 lastTick = 0;
    qint64 longestPause = 0;
    qint64 longestPauseAt = 0;
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(kTickMs);
    QObject::connect(&ticker, &QTimer::timeout, [&] {
        const qint64 now = clock.nsecsElapsed();
        if (now - lastTick > longestPause) {
            longestPause = now - lastTick;
            longestPauseAt = lastTick;
        }
        lastTick = now;
    });

    qint64 sendNs = 0;
    qint64 sendCallNs = 0;
    bool ok = false;
    QString error;
    QObject::connect(&client, &SmtpClient::finished, [&](bool success, const QString& text) {
        sendNs = clock.nsecsElapsed();
        ok = success;
        error = text;
        client.disconnectFromServer();
    });
    QObject::connect(&client, &SmtpClient::disconnected, &app, &QCoreApplication::quit);
    // As in the program, the client exists a while before the user presses Send.
    QTimer::singleShot(500, [&] {
        clock.start();
        ticker.start();
        client.send(message);
        sendCallNs = clock.nsecsElapsed();
    });
    app.exec();
    if (!ok) {
        std::fprintf(stderr, "send failed: %s\n", qPrintable(error));
        return 1;
    }
    const long rssAfter = peakRssKb();
    std::printf("message bytes (MIME)     %lld\n", mimeBytes);
    std::printf("send wall time           %.1f ms\n", sendNs / 1e6);
    std::printf("peak RSS before send     %.1f MB\n", rssBefore / 1024.0);
    std::printf("peak RSS after send      %.1f MB (grew %.1f MB)\n", rssAfter / 1024.0,
                (rssAfter - rssBefore) / 1024.0);
    std::printf("send() call returned in  %.1f ms\n", sendCallNs / 1e6);
    std::printf("longest event-loop gap   %.1f ms, from %.1f ms (timer every %d ms)\n",
                longestPause / 1e6, longestPauseAt / 1e6, kTickMs);
    return 0;
}
