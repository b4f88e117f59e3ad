/*
 * Builds the pieces the SMTP tests share: an account for a given port and security, sample
 * messages with attachments, a check of a delivered file against the message it came from, and a
 * server log with message sizes hidden. compareParsed hands the file to a Python parser and
 * compares the fields and attachments that parser reports. It returns the names of the fields that
 * differ, joined by commas, so an empty string means a match.
 */
#include "SmtpTestSupport.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "PythonMessageParser.h"
#include "SampleMessage.h"
#include "common/TempDir.h"

SmtpServer SmtpTestSupport::server(quint16 port, SmtpSecurity security, bool authenticate,
                                   const QString& host) {
    SmtpServer server;
    server.host = host;
    server.port = port;
    server.security = security;
    server.user = QStringLiteral("ann");
    server.password = QStringLiteral("s3cret");
    server.authenticate = authenticate;
    return server;
}

// There are two attachments, one marked temporary and one whose file name holds a space and a
// non-ASCII letter, so attachment names on the wire get tested.
MailMessage SmtpTestSupport::withAttachments(const QString& folder) {
    MailMessage message = SampleMessage::withoutAttachments();
    const QString jpeg = SampleMessage::writeFile(folder + "/screen01.jpg", 30000, 7);
    const QString zip = SampleMessage::writeFile(folder + "/Bericht März.zip", 4097, 8);
    message.parts = {{MailPart::Kind::TemporaryAttachment, jpeg, jpeg, {}},
                     {MailPart::Kind::Attachment, zip, zip, {}}};
    return message;
}

MailMessage SmtpTestSupport::twentyMegabytes() {
    // Both statics live for the whole run. The folder is made once, and the empty parts list marks
    // the message as not yet built.
    static TempDir folder;
    static MailMessage message;
    if (message.parts.isEmpty()) {
        message = SampleMessage::withoutAttachments();
        // Ten files of 2 MiB each come to 20 MiB. Later calls return a copy of the message already
        // built and write nothing.
        for (int i = 0; i < 10; ++i) {
            const QString path = SampleMessage::writeFile(
                folder.file(QStringLiteral("part%1.bin").arg(i)), 2 * 1024 * 1024, 100 + i);
            message.parts.append({MailPart::Kind::Attachment, path, path, {}});
        }
    }
    return message;
}

QString SmtpTestSupport::compareParsed(const QString& file, const MailMessage& message) {
    const QJsonObject parsed = PythonMessageParser::parse(file);
    // A parser failure is returned as its own text, so a non-empty result can be a parse error as
    // well as a list of differences.
    if (parsed.contains("error"))
        return parsed["error"].toString();
    QStringList problems;
    QJsonArray to;
    for (const MailAddress& m : message.recipients)
        to.append(QJsonArray{m.name, m.address});
    // The sender is compared as a list holding one [name, address] pair, the same shape as each
    // recipient in "to".
    if (parsed["from"].toArray() != QJsonArray{QJsonArray{message.from.name, message.from.address}})
        problems << "from";
    if (parsed["to"].toArray() != to)
        problems << "to";
    if (parsed["subject"].toString() != message.subject)
        problems << "subject " + parsed["subject"].toString();
    if (parsed["body_lines"].toArray() != QJsonArray::fromStringList(message.body))
        problems << "body";
    // A non-zero count means some line ended in a line feed without a carriage return before it.
    if (parsed["bare_lf"].toInt() != 0)
        problems << "bare line feeds";
    const QJsonArray attachments = parsed["attachments"].toArray();
    int index = 0;
    // Attachments are matched in order by base file name and by the SHA-256 of the stored file.
    // When the parser found fewer, at() gives an undefined value whose object is empty, so that
    // part is reported as well.
    for (const MailPart& part : message.parts) {
        const QJsonObject a = attachments.at(index++).toObject();
        if (a["filename"].toString() != QFileInfo(part.fileName).fileName() ||
            a["sha256"].toString().toLatin1() != SampleMessage::sha256Hex(part.storedPath))
            problems << "attachment " + part.fileName;
    }
    if (attachments.size() != message.parts.size())
        problems << "attachment count";
    return problems.join(", ");
}

QStringList SmtpTestSupport::wireLog(const QStringList& log) {
    // The pattern anchors the whole line, so "<message 4711 bytes>" becomes "<message>" while
    // every other line passes unchanged.
    static const QRegularExpression size(QStringLiteral("^<message \\d+ bytes>$"));
    QStringList out;
    for (const QString& line : log)
        out << (size.match(line).hasMatch() ? QStringLiteral("<message>") : line);
    return out;
}
