#pragma once

#include <QList>
#include <QMap>
#include <QPair>
#include <QString>
#include <QStringList>
#include <optional>

#include "CliRows.h"
#include "MailStoreFixture.h"

// A store of a few recipients and dozens of queued and sent messages with attachments of
// 20 KB, what the sqlite3 command line read of it before any damage, and the check of a
// repair against what the command line still reads of the damaged file.
class SalvageFixture : public MailStoreFixture {
  protected:
    // What the command line reads of a damaged file, and so what its repair must give.
    struct Expected {
        QMap<QString, CliRows::Rows> kept;
        QMap<QString, std::optional<qint64>> had;
        // Messages that lost an attachment, by table and rowid: queued first, then sent.
        QList<QPair<QString, qint64>> damaged;
    };

    void SetUp() override;

    // The four tables in the order the report names them.
    static QStringList tables();
    // A copy of the data folder's file, for the command line to read while the repair runs.
    QString peerCopy() const;
    Expected expectFrom(const QString& readable) const;
    // Repairs the data folder's damaged file and checks its rows, marks, kept copy and report
    // against expected.
    void repairAndCheck(const Expected& expected);
    QString expectedReport(const Expected& expected, const QString& keptFile) const;
    qint64 messageId(const QString& table, qint64 rowid) const;

    QMap<QString, CliRows::Rows> before;
    QMap<QString, CliRows::Rows> ids;
    QMap<QString, CliRows::Rows> subjects;
    QMap<QString, CliRows::Rows> recipients;
    CliRows::Rows owners;

  private:
    void storeMessages();
    TempDir m_peer;
};
