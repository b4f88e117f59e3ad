/*
 * Builds the shared test message with a fixed date at UTC+1, writes attachment files of random
 * bytes, and hashes files with SHA-256.
 */
#include "SampleMessage.h"

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTimeZone>

MailMessage SampleMessage::withoutAttachments() {
    MailMessage message;
    message.from = {QStringLiteral("Roe, Ann"), QStringLiteral("ann@example.com")};
    message.recipients = {{QStringLiteral("Bob Stone"), QStringLiteral("bob@example.org")},
                          {QStringLiteral("Jörg Müller"), QStringLiteral("joerg@example.de")}};
    message.subject = QStringLiteral("Grüße ✓ Report, final");
    message.body = {QStringLiteral("Hello Bob,"), QStringLiteral(".hidden line with a dot"),
                    QStringLiteral("."), QStringLiteral("Ümlaut and ✓ text"), QString()};
    message.date = QDateTime(QDate(2026, 3, 14), QTime(15, 9, 26), QTimeZone(3600));
    return message;
}

QString SampleMessage::writeFile(const QString& path, qint64 size, int seed) {
    QFile file(path);
    file.open(QIODevice::WriteOnly);
    // Each call starts a generator seeded from seed + 1, so the same seed always gives the same
    // bytes.
    QRandomGenerator random(quint32(seed + 1));
    QByteArray block(1 << 16, '\0');
    for (qint64 left = size; left > 0;) {
        const qint64 n = qMin<qint64>(left, block.size());
        // The whole 64 KiB block is refilled each round and only its first n bytes are written. A
        // 10000-byte file therefore takes one round, and later blocks are not copies of the first.
        random.fillRange(reinterpret_cast<quint32*>(block.data()), block.size() / 4);
        file.write(block.constData(), n);
        left -= n;
    }
    return path;
}

QByteArray SampleMessage::sha256Hex(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    QCryptographicHash hash(QCryptographicHash::Sha256);
    hash.addData(&file);
    return hash.result().toHex();
}
