#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

// One mailbox: an optional display name and an address.
struct MailAddress {
    QString name;
    QString address;

    bool operator==(const MailAddress&) const = default;
};

// A part of a message. Attachment parts name the file whose bytes are sent (storedPath) and
// the name given to the part (fileName). A Temporary attachment is a file the program made and
// owns: its content is kept in the mail database and whoever finishes with the message
// deletes the file.
struct MailPart {
    enum class Kind { Text, Attachment, TemporaryAttachment };

    Kind kind = Kind::Attachment;
    QString storedPath;
    QString fileName;
    QString text;  // Kind::Text only

    bool isAttachment() const { return kind != Kind::Text; }
    bool isTemporary() const { return kind == Kind::TemporaryAttachment; }
    bool operator==(const MailPart&) const = default;
};

// The message the program composes, queues, sends and views.
struct MailMessage {
    MailAddress from;
    QList<MailAddress> recipients;
    QString subject;
    QStringList body;  // text lines, without line ends
    QDateTime date;
    QList<MailPart> parts;

    bool operator==(const MailMessage&) const = default;
};
