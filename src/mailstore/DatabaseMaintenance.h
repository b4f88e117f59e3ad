#pragma once

#include <QString>
#include <QStringList>

#include "mailstore/MailSchema.h"
#include "mailstore/RepairReport.h"

class MailDatabase;
class Prompts;
class QSqlDatabase;

// The commands of the Properties dialog's "Database" tab, on the mail store's database.
// Each shows its report through the prompts and returns the text it showed ("" when the user
// said No). The dialog shows the hourglass cursor around each call.
class DatabaseMaintenance {
  public:
    DatabaseMaintenance(MailDatabase& db, Prompts& prompts);
    virtual ~DatabaseMaintenance() = default;

    // Checks every table; when one is damaged or missing, rebuilds the file from every row
    // that can still be read and keeps the damaged file beside it. No question asked. After a
    // rebuild the report says per table how many rows were kept and lost, names each message
    // that lost an attachment (and marks it in DamagedMessages), and names the kept file.
    QString Repair();
    // After a Yes: a backup copy of the database, then its compaction.
    QString Optimise();
    // After a Yes: removes every queued and sent message and their attachments; the address
    // book stays and message IDs are never given out again.
    QString Empty();

    // The backup the last optimisation kept, in the data folder.
    static QString backupFileName() { return QStringLiteral("Shotwire-backup.db"); }
    // The name a repair keeps the damaged file under; stamp is its time as yyyyMMdd-HHmmss.
    static QString damagedFileName(const QString& stamp) {
        return QStringLiteral("Shotwire-damaged-%1.db").arg(stamp);
    }

  protected:
    // Fills one table of the rebuilt file with what the damaged one still gives. Throws
    // ShotwireError when the table cannot be rebuilt.
    virtual void rebuildTable(const QSqlDatabase& source, const QSqlDatabase& target,
                              MailSchema::Table table);

  private:
    QStringList repairTables();
    bool tableSound(MailSchema::Table table);
    bool sequenceSound();
    QStringList rebuild();
    void createRebuild(const QSqlDatabase& target, MailSchema::Table table);
    void fillRebuild(const QSqlDatabase& source, const QSqlDatabase& target);
    void markLostAttachments(const QSqlDatabase& source, const QSqlDatabase& target);
    void countRows(const QSqlDatabase& source, const QSqlDatabase& target);
    QString swapInRebuild(const QString& rebuilt);
    QString keptFileName() const;
    void optimise();
    void empty();
    QString report(const QString& text, const QString& caption);

    MailDatabase& m_db;
    Prompts& m_prompts;
    RepairReport m_findings;
};
