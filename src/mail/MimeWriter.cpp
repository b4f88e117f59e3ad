/*
 * Builds a MIME message with GMime from a MailMessage and streams it to a file descriptor. The
 * headers come from the sender, the recipients, the subject, the date and a generated Message-ID,
 * and the body is a plain UTF-8 text part. When files were opened, it becomes a multipart/mixed
 * with one part per file, whose content is read from that file's descriptor through a counting
 * filter and a base64 line filter. openAttachments() must run before write(): it opens and stats
 * each attachment, and write() hands each descriptor to a GMime stream. The output passes through
 * a line-ending filter and a block filter, and on failure the shared counters decide which
 * attachment the error names.
 */
#include "mail/MimeWriter.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include "mail/GMimeInclude.h"

#include <QFileInfo>
#include <QMimeDatabase>

#include "mail/Base64LineFilter.h"
#include "mail/CountingFilter.h"
#include "mail/GMimeRuntime.h"
#include "mail/LineEndingFilter.h"
#include "mail/WriteBlockFilter.h"

namespace {

// What the reader of the output (a pipe to the sending thread) gets at a time.
constexpr std::size_t kWriteBlockBytes = 64 * 1024;

// Every line gets a line feed, the last one included: {"Hi", "Bye"} gives "Hi\nBye\n", and an
// empty list gives empty text.
QByteArray bodyText(const QStringList& lines) {
    QByteArray text;
    for (const QString& line : lines) {
        text += line.toUtf8();
        text += '\n';
    }
    return text;
}

// An invalid date falls back to the current time. The date keeps its own UTC offset, so the header
// shows the sender's local time. The caller unrefs the result.
GDateTime* newDate(const QDateTime& when) {
    const QDateTime date = when.isValid() ? when : QDateTime::currentDateTime();
    GTimeZone* zone = g_time_zone_new_offset(date.offsetFromUtc());
    GDateTime* utc = g_date_time_new_from_unix_utc(date.toSecsSinceEpoch());
    GDateTime* local = g_date_time_to_timezone(utc, zone);
    g_date_time_unref(utc);
    g_time_zone_unref(zone);
    return local;
}

void addMailbox(InternetAddressList* list, const MailAddress& mailbox) {
    const QByteArray name = mailbox.name.toUtf8();
    const QByteArray address = mailbox.address.toUtf8();
    // An empty name passes null, so only the bare address is written.
    InternetAddress* entry = internet_address_mailbox_new(
        name.isEmpty() ? nullptr : name.constData(), address.constData());
    internet_address_list_add(list, entry);
    // The list holds its own reference, so this one is dropped at once.
    g_object_unref(entry);
}

QByteArray messageIdDomain(const MailAddress& from) {
    const qsizetype at = from.address.lastIndexOf(QLatin1Char('@'));
    const QString domain = at < 0 ? QString() : from.address.mid(at + 1);
    return domain.isEmpty() ? QByteArrayLiteral("localhost") : domain.toUtf8();
}

void setHeaders(GMimeMessage* message, const MailMessage& mail) {
    addMailbox(g_mime_message_get_from(message), mail.from);
    InternetAddressList* to = g_mime_message_get_to(message);
    for (const MailAddress& recipient : mail.recipients)
        addMailbox(to, recipient);
    g_mime_message_set_subject(message, mail.subject.toUtf8().constData(), "utf-8");
    GDateTime* date = newDate(mail.date);
    g_mime_message_set_date(message, date);
    g_date_time_unref(date);
    // The id is allocated by GLib, so it is freed with g_free after it is set.
    char* id = g_mime_utils_generate_message_id(messageIdDomain(mail.from).constData());
    g_mime_message_set_message_id(message, id);
    g_free(id);
}

GMimeObject* newTextPart(const QStringList& lines) {
    GMimeTextPart* part = g_mime_text_part_new_with_subtype("plain");
    g_mime_text_part_set_text(part, bodyText(lines).constData());
    g_mime_text_part_set_charset(part, "utf-8");
    // Quoted-printable or base64 as the text needs: no server is assumed to take 8-bit data.
    g_mime_object_encode(GMIME_OBJECT(part), GMIME_ENCODING_CONSTRAINT_7BIT);
    return GMIME_OBJECT(part);
}

}  // namespace

MimeWriter::MimeWriter(const MailMessage& message) : m_message(message) {}

MimeWriter::~MimeWriter() {
    closeFiles();
}

void MimeWriter::closeFiles() {
    // Each closed descriptor is set to -1, so calling this again (for example, from the destructor
    // after write()) closes nothing twice.
    for (OpenFile& file : m_files) {
        if (file.fd >= 0)
            ::close(file.fd);
        file.fd = -1;
    }
}

// Stops at the first file that fails. Files opened before it stay in m_files until closeFiles()
// runs.
bool MimeWriter::openAttachments() {
    closeFiles();
    m_files.clear();
    for (const MailPart& part : m_message.parts) {
        if (!part.isAttachment())
            continue;
        OpenFile file;
        file.path = part.storedPath;
        // Only the bare file name reaches the header; the directory is dropped.
        file.name = QFileInfo(part.fileName).fileName();
        file.fd = ::open(QFile::encodeName(part.storedPath).constData(), O_RDONLY | O_CLOEXEC);
        struct stat info {};
        if (file.fd < 0 || ::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode)) {
            // A file that opened but is a directory or another non-regular file is reported as
            // EISDIR.
            const int error = file.fd < 0 ? errno : EISDIR;
            if (file.fd >= 0)
                ::close(file.fd);
            m_error = QStringLiteral("Cannot read the attachment \"%1\": %2.")
                          .arg(part.storedPath, qt_error_string(error));
            return false;
        }
        // The size is kept for progress reports and for the caller's size estimate.
        file.size = info.st_size;
        m_files.append(file);
    }
    return true;
}

namespace {

// The MIME type comes from the name's extension only, split at '/' into type and subtype.
GMimeObject* newAttachmentPart(int fd, const QString& name, GMimeFilter* counter) {
    // Built once and shared by every call.
    static const QMimeDatabase types;
    const QStringList type =
        types.mimeTypeForFile(name, QMimeDatabase::MatchExtension).name().split(QLatin1Char('/'));
    GMimePart* part = g_mime_part_new_with_type(type.value(0).toUtf8().constData(),
                                                type.value(1).toUtf8().constData());
    g_mime_object_set_disposition(GMIME_OBJECT(part), GMIME_DISPOSITION_ATTACHMENT);
    g_mime_part_set_filename(part, name.toUtf8().constData());
    g_mime_part_set_content_encoding(part, GMIME_CONTENT_ENCODING_BASE64);

    // The content comes already encoded by our own filter. GMime copies content that is
    // already in the part's encoding, but still runs it through its byte-at-a-time newline
    // filter unless the part is binary; so the part says base64 in its header (set above) and
    // is binary to the writer, which then copies the lines as they are. LineEndingFilter ends
    // them for the wire with the rest of the message.
    GMimeStream* file = g_mime_stream_fs_new(fd);  // owns fd from here on
    GMimeStream* encoded = g_mime_stream_filter_new(file);
    // The counter is added before the base64 filter, so it counts raw file bytes, not encoded
    // ones.
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(encoded), counter);
    GMimeFilter* base64 = Base64LineFilter::create();
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(encoded), base64);
    g_object_unref(base64);
    GMimeDataWrapper* content =
        g_mime_data_wrapper_new_with_stream(encoded, GMIME_CONTENT_ENCODING_BINARY);
    g_mime_part_set_content(part, content);
    part->encoding = GMIME_CONTENT_ENCODING_BINARY;
    g_object_unref(content);
    g_object_unref(encoded);
    g_object_unref(file);
    return GMIME_OBJECT(part);
}

}  // namespace

bool MimeWriter::write(int fd, Framing framing) {
    GMimeRuntime::ensureStarted();
    GMimeMessage* message = g_mime_message_new(TRUE);
    setHeaders(message, m_message);
    GMimeObject* text = newTextPart(m_message.body);
    // With no attachments, the text part is the whole body and there is no multipart.
    if (m_files.isEmpty()) {
        g_mime_message_set_mime_part(message, text);
    } else {
        GMimeMultipart* mixed = g_mime_multipart_new_with_subtype("mixed");
        g_mime_multipart_add(mixed, text);
        for (int i = 0; i < m_files.size(); ++i) {
            GMimeFilter* counter = CountingFilter::create(&m_counters, i);
            GMimeObject* part = newAttachmentPart(m_files[i].fd, m_files[i].name, counter);
            // The GMime file stream now owns the descriptor; -1 keeps closeFiles() from closing it
            // a second time.
            m_files[i].fd = -1;
            g_object_unref(counter);
            g_mime_multipart_add(mixed, part);
            g_object_unref(part);
        }
        g_mime_message_set_mime_part(message, GMIME_OBJECT(mixed));
        g_object_unref(mixed);
    }
    g_object_unref(text);

    GMimeStream* out = g_mime_stream_pipe_new(fd);
    // Not the owner, so fd stays open, as the header promises; the caller closes it.
    g_mime_stream_pipe_set_owner(GMIME_STREAM_PIPE(out), FALSE);
    // GMime writes bare line feeds; one filter of ours ends the lines for the wire.
    GMimeStream* filtered = g_mime_stream_filter_new(out);
    GMimeFilter* lineEnds =
        LineEndingFilter::create(framing == Framing::SmtpData ? LineEndingFilter::Dots::Stuffed
                                                              : LineEndingFilter::Dots::Kept);
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered), lineEnds);
    g_object_unref(lineEnds);
    // Added after the line-ending filter, so it groups bytes that already have their final CR LF
    // endings.
    GMimeFilter* blocks = WriteBlockFilter::create(kWriteBlockBytes);
    g_mime_stream_filter_add(GMIME_STREAM_FILTER(filtered), blocks);
    g_object_unref(blocks);
    GMimeFormatOptions* options = g_mime_format_options_new();
    // Unix newlines here because LineEndingFilter adds the CR itself; GMime adding it too would
    // double it.
    g_mime_format_options_set_newline_format(options, GMIME_NEWLINE_FORMAT_UNIX);
    // Both steps must succeed: the flush pushes out bytes still held in the filters.
    const bool ok = g_mime_object_write_to_stream(GMIME_OBJECT(message), options, filtered) >= 0 &&
                    g_mime_stream_flush(filtered) == 0;
    g_mime_format_options_free(options);
    g_object_unref(filtered);
    g_object_unref(out);
    g_object_unref(message);
    if (!ok) {
        // An index of 0 or more means the failure happened while that attachment was being read.
        // An index of -1 means no attachment had started, so a generic message is used.
        const int index = m_counters.attachment.load();
        m_error = index >= 0 ? QStringLiteral("Could not read the attachment \"%1\" while sending.")
                                   .arg(m_files.value(index).path)
                             : QStringLiteral("Could not write the message.");
    }
    return ok;
}
