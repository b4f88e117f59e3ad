/*
 * Turns raw socket bytes into complete SMTP replies and shortens replies for display. next takes
 * newline-ended lines off the buffer and passes each to takeLine, which checks the code and
 * gathers hyphen-continued lines into m_partial until a line ends the reply. The byte and line
 * limits count only the reply being gathered. Once a problem is set, next keeps returning false
 * until clear resets every field.
 */
#include "mail/SmtpReply.h"

namespace {

// What an error box shows of a reply: enough to name the problem, never a wall of text.
constexpr int kShownLines = 3;
constexpr qsizetype kShownChars = 300;

// A reply line starts with three digits followed by nothing, a space or a hyphen: "250", "250 ok"
// and "250-x" pass, while "25x" and "2500" do not.
bool validCode(const QByteArray& line) {
    if (line.size() < 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        if (line[i] < '0' || line[i] > '9')
            return false;
    }
    return line.size() == 3 || line[3] == ' ' || line[3] == '-';
}

}  // namespace

QString SmtpReply::text() const {
    QStringList parts;
    // Only the first kShownLines lines are kept, and each is prefixed with the code and cut to
    // kShownChars before the join.
    for (const QString& line : lines.mid(0, kShownLines))
        parts << QStringLiteral("%1 %2").arg(code).arg(line.left(kShownChars)).trimmed();
    QString joined = parts.join(QLatin1Char(' '));
    if (lines.size() <= kShownLines && joined.size() <= kShownChars)
        return joined;
    // The join is cut once more, so five short lines give the first three and " …", and three long
    // ones give at most kShownChars characters and " …".
    joined.truncate(kShownChars);
    return joined + QStringLiteral(" …");
}

void SmtpReplyReader::clear() {
    m_buffer.clear();
    m_partial = SmtpReply();
    m_partialBytes = 0;
    m_problem = Problem::None;
}

bool SmtpReplyReader::next(SmtpReply* reply) {
    while (m_problem == Problem::None) {
        const qsizetype end = m_buffer.indexOf('\n');
        // The pending line counts before its newline arrives, so a line with no newline that
        // already passes kMaxBytes is refused without waiting for its end.
        if (m_partialBytes + (end < 0 ? m_buffer.size() : end + 1) > kMaxBytes) {
            m_problem = Problem::TooManyBytes;
            return false;
        }
        if (end < 0)
            return false;
        // The count covers the newline too, so a reply of two 10-byte lines uses 22 of the
        // kMaxBytes.
        m_partialBytes += end + 1;
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        // CRLF and bare LF endings both end a line.
        if (line.endsWith('\r'))
            line.chop(1);
        if (takeLine(line, reply))
            return true;
    }
    return false;
}

// True when the line ends a reply, which then is in reply.
bool SmtpReplyReader::takeLine(const QByteArray& line, SmtpReply* reply) {
    if (!validCode(line)) {
        m_problem = Problem::NotSmtp;
        return false;
    }
    const int code = line.left(3).toInt();
    // Every line of one reply must carry the same code; "250-a" followed by "550 b" is refused.
    if (!m_partial.lines.isEmpty() && code != m_partial.code) {
        m_problem = Problem::NotSmtp;
        return false;
    }
    if (m_partial.lines.size() >= kMaxLines) {
        m_problem = Problem::TooManyLines;
        return false;
    }
    m_partial.code = code;
    // mid(4) drops the code and its separator, so a bare "250" adds an empty line.
    m_partial.lines << QString::fromUtf8(line.mid(4));
    if (line.size() > 3 && line[3] == '-')
        return false;
    *reply = m_partial;
    // The next reply is counted from zero bytes and lines.
    m_partial = SmtpReply();
    m_partialBytes = 0;
    return true;
}
