#include "mail/SmtpReply.h"

namespace {

// Longer than any line RFC 5321 allows; protects against a peer that sends no line end.
constexpr qsizetype kLongestLine = 64 * 1024;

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
    for (const QString& line : lines)
        parts << QStringLiteral("%1 %2").arg(code).arg(line).trimmed();
    return parts.join(QLatin1Char(' '));
}

void SmtpReplyReader::clear() {
    m_buffer.clear();
    m_partial = SmtpReply();
    m_malformed = false;
}

bool SmtpReplyReader::next(SmtpReply* reply) {
    while (!m_malformed) {
        const qsizetype end = m_buffer.indexOf('\n');
        if (end < 0) {
            m_malformed = m_buffer.size() > kLongestLine;
            return false;
        }
        QByteArray line = m_buffer.left(end);
        m_buffer.remove(0, end + 1);
        if (line.endsWith('\r'))
            line.chop(1);
        if (!validCode(line)) {
            m_malformed = true;
            return false;
        }
        const int code = line.left(3).toInt();
        if (!m_partial.lines.isEmpty() && code != m_partial.code) {
            m_malformed = true;
            return false;
        }
        m_partial.code = code;
        m_partial.lines << QString::fromUtf8(line.mid(4));
        if (line.size() == 3 || line[3] == ' ') {
            *reply = m_partial;
            m_partial = SmtpReply();
            return true;
        }
    }
    return false;
}
