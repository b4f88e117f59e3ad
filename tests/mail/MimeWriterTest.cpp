/*
 * Writes MailMessages with MimeWriter and checks the files by reading them back with Python's
 * email parser, so the checks do not rely on MimeWriter's own view of MIME. writeMessage opens the
 * attachments before writing, which the writer needs. The cases cover a multipart message with a
 * non-ASCII file name and an empty file, a message with no attachments, dot-stuffing under SMTP
 * framing, and the error for a missing attachment.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <QFile>
#include <QJsonArray>
#include <QJsonObject>

#include "Printers.h"
#include "PythonMessageParser.h"
#include "SampleMessage.h"
#include "common/TempDir.h"
#include "mail/MimeWriter.h"

namespace {

// Opens the attachments first, then writes to a raw descriptor with the chosen framing and reads
// the whole file back. Failures are recorded with EXPECT rather than ASSERT, so the test goes on
// and the later checks show what went wrong.
QByteArray writeMessage(const MailMessage& message, MimeWriter::Framing framing,
                        const QString& path) {
    MimeWriter writer(message);
    EXPECT_TRUE(writer.openAttachments()) << writer.errorText().toStdString();
    const int fd = ::open(QFile::encodeName(path).constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    EXPECT_TRUE(writer.write(fd, framing));
    ::close(fd);
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Gives the [name, address] pairs in the form the parser's JSON uses for From and To.
QJsonArray mailboxes(const QList<MailAddress>& list) {
    QJsonArray out;
    for (const MailAddress& m : list)
        out.append(QJsonArray{m.name, m.address});
    return out;
}

QJsonArray lines(const QStringList& list) {
    return QJsonArray::fromStringList(list);
}

// Removes the stuffed dot from each line that starts with one, as an SMTP server does.
QByteArray unstuff(const QByteArray& data) {
    QByteArray out;
    // Splitting on '\n' leaves each '\r' in place, so only the leading dot changes: "..two"
    // becomes ".two". The loop adds one '\n' more than the input had, and chop removes it.
    for (const QByteArray& line : data.split('\n'))
        out += (line.startsWith('.') ? line.mid(1) : line) + '\n';
    out.chop(1);
    return out;
}

}  // namespace

TEST(MimeWriter, pythonReadsBackTheHeadersBodyAndAttachments) {
    TempDir dir;
    MailMessage message = SampleMessage::withoutAttachments();
    const QString jpeg = SampleMessage::writeFile(dir.file("Bericht März.jpg"), 10000, 1);
    // 57 * 3 + 1 = 172 bytes: three whole base64 lines of 57 input bytes, plus one byte left over
    // for a short last line.
    const QString zip = SampleMessage::writeFile(dir.file("shots.zip"), 57 * 3 + 1, 2);
    // A zero-byte file must still come back as an attachment part.
    const QString empty = SampleMessage::writeFile(dir.file("empty.txt"), 0, 3);
    message.parts = {{MailPart::Kind::TemporaryAttachment, jpeg, jpeg, {}},
                     {MailPart::Kind::Attachment, zip, zip, {}},
                     {MailPart::Kind::Attachment, empty, empty, {}}};
    const QByteArray bytes = writeMessage(message, MimeWriter::Framing::Plain, dir.file("m.eml"));

    const QJsonObject parsed = PythonMessageParser::parse(dir.file("m.eml"));
    ASSERT_FALSE(parsed.contains("error")) << parsed["error"].toString().toStdString();
    EXPECT_EQ(parsed["from"].toArray(), mailboxes({message.from}));
    EXPECT_EQ(parsed["to"].toArray(), mailboxes(message.recipients));
    EXPECT_EQ(parsed["subject"].toString(), "Grüße ✓ Report, final");
    EXPECT_EQ(parsed["date"].toString(), "2026-03-14T15:09:26+01:00");
    EXPECT_TRUE(parsed["message_id"].toString().endsWith("@example.com>"));
    EXPECT_EQ(parsed["mime_version"].toString(), "1.0");
    EXPECT_EQ(parsed["content_type"].toString(), "multipart/mixed");
    EXPECT_EQ(parsed["body_charset"].toString(), "utf-8");
    EXPECT_EQ(parsed["body_lines"].toArray(), lines(message.body));
    EXPECT_EQ(parsed["defects"].toArray(), QJsonArray());
    EXPECT_EQ(parsed["bare_lf"].toInt(), 0);
    EXPECT_LE(parsed["longest_line"].toInt(), 78);

    const QJsonArray attachments = parsed["attachments"].toArray();
    ASSERT_EQ(attachments.size(), 3);
    const struct {
        QString name, type, path;
    } expected[] = {{"Bericht März.jpg", "image/jpeg", jpeg},
                    {"shots.zip", "application/zip", zip},
                    {"empty.txt", "text/plain", empty}};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject a = attachments[i].toObject();
        EXPECT_EQ(a["filename"].toString(), expected[i].name);
        EXPECT_EQ(a["type"].toString(), expected[i].type);
        EXPECT_EQ(a["disposition"].toString(), "attachment");
        EXPECT_EQ(a["encoding"].toString(), "base64");
        // Each decoded attachment must match its file on disk byte for byte, compared by SHA-256.
        EXPECT_EQ(a["sha256"].toString().toLatin1(), SampleMessage::sha256Hex(expected[i].path));
    }
    // Non-ASCII reaches the wire only as encoded words and RFC 2231 parameters.
    EXPECT_FALSE(bytes.contains("Grüße"));
    EXPECT_TRUE(bytes.contains("filename*="));
}

TEST(MimeWriter, aMessageWithoutAttachmentsIsOneTextPart) {
    TempDir dir;
    const MailMessage message = SampleMessage::withoutAttachments();
    writeMessage(message, MimeWriter::Framing::Plain, dir.file("m.eml"));
    const QJsonObject parsed = PythonMessageParser::parse(dir.file("m.eml"));
    EXPECT_EQ(parsed["content_type"].toString(), "text/plain");
    EXPECT_EQ(parsed["body_lines"].toArray(), lines(message.body));
    EXPECT_EQ(parsed["attachments"].toArray(), QJsonArray());
}

TEST(MimeWriter, smtpFramingStuffsLinesThatBeginWithADot) {
    TempDir dir;
    MailMessage message = SampleMessage::withoutAttachments();
    // A leading dot, a line that is only a dot (which would end DATA if sent as is), two dots, and
    // an empty last line.
    message.body = {"plain ascii", ".starts with a dot", ".", "..two", ""};
    const QByteArray data =
        writeMessage(message, MimeWriter::Framing::SmtpData, dir.file("data.txt"));
    // SmtpData framing uses CRLF and doubles each leading dot, so "." becomes ".." and "..two"
    // becomes "...two".
    EXPECT_TRUE(data.contains("\r\n..starts with a dot\r\n"));
    EXPECT_TRUE(data.contains("\r\n..\r\n"));
    EXPECT_TRUE(data.contains("\r\n...two\r\n"));

    QFile unstuffed(dir.file("m.eml"));
    unstuffed.open(QIODevice::WriteOnly);
    // Undoing the stuffing must give back exactly the original body, as a receiving server would
    // store it.
    unstuffed.write(unstuff(data));
    unstuffed.close();
    EXPECT_EQ(PythonMessageParser::parse(dir.file("m.eml"))["body_lines"].toArray(),
              lines(message.body));
}

TEST(MimeWriter, aMissingAttachmentIsNamedInTheError) {
    TempDir dir;
    MailMessage message = SampleMessage::withoutAttachments();
    const QString gone = dir.file("gone.pdf");
    message.parts = {{MailPart::Kind::Attachment, gone, gone, {}}};
    MimeWriter writer(message);
    EXPECT_FALSE(writer.openAttachments());
    EXPECT_TRUE(writer.errorText().contains(gone)) << writer.errorText().toStdString();
    // The error must name both the path and the system's reason for the failed open.
    EXPECT_TRUE(writer.errorText().contains("No such file")) << writer.errorText().toStdString();
}
