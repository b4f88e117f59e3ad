#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "mailstore/LostAttachments.h"
#include "mailstore/MailSchema.h"

// What a rebuild kept and lost, as the lines the repair report shows after its four
// pass-or-fail lines. Each line ends in "\r" like those. Empty when nothing was rebuilt.
class RepairReport {
  public:
    // had is how many rows the damaged file listed, or nothing when it could not say.
    void addTable(MailSchema::Table table, qint64 kept, std::optional<qint64> had);
    void addLostAttachment(const LostAttachments::Message& message);
    void setKeptFile(const QString& path);

    QString text() const;

  private:
    QStringList m_tables;
    QStringList m_messages;
    QString m_keptFile;
};
