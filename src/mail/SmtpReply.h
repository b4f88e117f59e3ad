#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// One complete server reply: the code and the text of each line ("250-a", "250 b" give a, b).
struct SmtpReply {
    int code = 0;
    QStringList lines;

    // The reply as the server wrote it, lines joined by a blank.
    QString text() const;
};

// Collects bytes from the socket and hands out whole replies, multi-line ones included.
class SmtpReplyReader {
  public:
    void append(const QByteArray& bytes) { m_buffer += bytes; }
    // The next complete reply, if one has arrived.
    bool next(SmtpReply* reply);
    // The server sent something that is no SMTP reply.
    bool malformed() const { return m_malformed; }
    void clear();

  private:
    QByteArray m_buffer;
    SmtpReply m_partial;
    bool m_malformed = false;
};
