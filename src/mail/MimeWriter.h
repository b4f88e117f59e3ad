#pragma once

#include <QList>
#include <QString>

#include "mail/EncoderCounters.h"
#include "mail/MailMessage.h"

// Writes a message as RFC 5322 text with MIME through GMime: Date, Message-ID, MIME-Version, a
// text/plain UTF-8 body and, when there are attachments, a multipart/mixed with one base64 part
// per file (Content-Disposition attachment with the file's bare name). Lines end in CR LF.
// Attachment bytes are read from their files while the message is written, never held whole.
//
// openAttachments() runs first, where the caller can report a missing file before anything
// goes on the wire; write() may then run on another thread, while counters() are read.
class MimeWriter {
  public:
    enum class Framing {
        Plain,     // the message as a file would hold it
        SmtpData,  // lines beginning with "." stuffed for the DATA phase
    };

    explicit MimeWriter(const MailMessage& message);
    ~MimeWriter();
    MimeWriter(const MimeWriter&) = delete;
    MimeWriter& operator=(const MimeWriter&) = delete;

    // Opens every attachment file; false with an error naming the first that cannot be read.
    bool openAttachments();
    // Writes the message to the file or pipe fd, which stays open. Call once.
    bool write(int fd, Framing framing);
    QString errorText() const { return m_error; }

    int attachmentCount() const { return int(m_files.size()); }
    qint64 attachmentSize(int index) const { return m_files.at(index).size; }
    const EncoderCounters& counters() const { return m_counters; }

  private:
    struct OpenFile {
        int fd = -1;
        qint64 size = 0;
        QString path;
        QString name;
    };

    void closeFiles();

    MailMessage m_message;
    QList<OpenFile> m_files;
    EncoderCounters m_counters;
    QString m_error;
};
