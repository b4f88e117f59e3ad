/*
 * Collects the report lines of a rebuild. addTable and addLostAttachment append to two lists in
 * call order, and setKeptFile records one path. text puts the table lines first, then the message
 * lines, then the kept-file line.
 */
#include "mailstore/RepairReport.h"

#include <QDir>
#include <algorithm>

namespace {

QString rowCount(qint64 rows) {
    // The singular form is used only for exactly one, so 0 gives "0 rows".
    return rows == 1 ? QStringLiteral("1 row") : QStringLiteral("%1 rows").arg(rows);
}

}  // namespace

void RepairReport::addTable(MailSchema::Table table, qint64 kept, std::optional<qint64> had) {
    // The loss is clamped at zero, so kept above had (had 3, kept 5) reads "0 lost" rather than
    // "-2 lost".
    const QString lost = had ? QStringLiteral("%1 lost").arg(std::max<qint64>(0, *had - kept))
                             : QStringLiteral("some rows lost");
    // Example: Sent with 1 kept and had 4 gives "Sent" table: 1 row kept, 3 lost.
    m_tables << QStringLiteral("\"%1\" table: %2 kept, %3")
                    .arg(MailSchema::name(table), rowCount(kept), lost);
}

void RepairReport::addLostAttachment(const LostAttachments::Message& message) {
    const QString to = message.recipients.isEmpty()
                           ? QStringLiteral("with no recipients")
                           : QStringLiteral("to %1").arg(message.recipients);
    const QString named = QStringLiteral("message \"%1\" %2").arg(message.subject, to);
    // Any table other than Outbox gets the "sent" wording.
    m_messages << (message.table == MailSchema::Table::Outbox
                       ? QStringLiteral("The queued %1 lost an attachment; it will not be sent "
                                        "without asking.")
                             .arg(named)
                       : QStringLiteral("The sent %1 lost an attachment.").arg(named));
}

void RepairReport::setKeptFile(const QString& path) {
    m_keptFile = path;
}

QString RepairReport::text() const {
    QStringList lines = m_tables + m_messages;
    // Without a kept path, no file line is written.
    if (!m_keptFile.isEmpty()) {
        lines << QStringLiteral("The damaged file was kept as %1.")
                     .arg(QDir::toNativeSeparators(m_keptFile));
    }
    QString text;
    for (const QString& line : lines) {
        // Every line, including the last, ends in a carriage return and never in a newline.
        text += line + QLatin1Char('\r');
    }
    return text;
}
