#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "mail/MailMessage.h"

// Messages and attachment files the mail tests send.
class SampleMessage {
  public:
    // Sender "Roe, Ann" with a comma, two recipients (one with a non-ASCII name), the subject
    // "Grüße ✓ Report, final", body lines with a leading "." and an empty last line.
    static MailMessage withoutAttachments();
    // Writes a file of the given size with bytes that do not repeat in step with base64 lines.
    static QString writeFile(const QString& path, qint64 size, int seed);
    static QByteArray sha256Hex(const QString& path);
};
