#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

// One complete server reply: the code and the text of each line ("250-a", "250 b" give a, b).
struct SmtpReply {
    int code = 0;
    QStringList lines;

    // The reply as the server wrote it, lines joined by a blank; a long one is cut, with "…",
    // to what a message box can show.
    QString text() const;
};

// Collects bytes from the socket and hands out whole replies, multi-line ones included.
// RFC 5321 replies are short: one that grows past kMaxLines lines or kMaxBytes bytes is
// refused rather than held, whatever the server keeps sending.
class SmtpReplyReader {
  public:
    enum class Problem { None, NotSmtp, TooManyLines, TooManyBytes };
    // Room for the longest EHLO reply of a real server many times over.
    static constexpr int kMaxLines = 100;
    static constexpr qsizetype kMaxBytes = 32 * 1024;

    void append(const QByteArray& bytes) { m_buffer += bytes; }
    // The next complete reply, if one has arrived.
    bool next(SmtpReply* reply);
    // Why no more replies can be read; None while all is well.
    Problem problem() const { return m_problem; }
    void clear();

  private:
    bool takeLine(const QByteArray& line, SmtpReply* reply);

    QByteArray m_buffer;
    SmtpReply m_partial;
    qsizetype m_partialBytes = 0;
    Problem m_problem = Problem::None;
};
