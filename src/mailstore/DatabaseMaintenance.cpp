/*
 * Runs the three maintenance commands on the mail database (Repair, Optimise and Empty) and
 * reports each through Prompts; a ShotwireError becomes failure text. Repair checks the sequence
 * table and every mail table. If any is unsound, it salvages the readable rows from a copy of the
 * file into a new file, carries over damage marks, sets the ID sequence past every ID still seen,
 * and counts rows. It then keeps the damaged file under a timestamped name and swaps the new one
 * in. m_findings collects what the report lists and is reset by each Repair. Optimise keeps a
 * backup made with VACUUM INTO before vacuuming in place.
 */
#include "mailstore/DatabaseMaintenance.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSqlQuery>
#include <algorithm>
#include <map>

#include "mailstore/DamagedMessages.h"
#include "mailstore/FileReplace.h"
#include "mailstore/LostAttachments.h"
#include "mailstore/MailDatabase.h"
#include "mailstore/SalvageCopy.h"
#include "mailstore/SqlConnection.h"
#include "mailstore/SqlStatement.h"
#include "mailstore/StoreFailure.h"
#include "mailstore/TableCensus.h"
#include "mailstore/TableSalvage.h"
#include "util/Prompts.h"
#include "util/ShotwireError.h"

namespace {

using Table = MailSchema::Table;

const QString kRepairCaption = QStringLiteral("Database Repair Report");

// Repair handles and reports the tables in this order.
constexpr std::array<Table, 4> kRepairOrder{Table::Recipient, Table::Sent, Table::Outbox,
                                            Table::Attachment};

// These are the side files SQLite can keep beside a database; a stale one left next to a different
// file could be applied to it.
void removeJournals(const QString& file) {
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        QFile::remove(file + QLatin1String(suffix));
    }
}

// A number the damaged file may or may not still give; 0 when it does not.
qint64 readableNumber(const QSqlDatabase& db, const QString& text) {
    // Any failure, a missing table included, gives 0, so an unreadable number only lowers the
    // floor in fillRebuild and never stops the rebuild.
    QSqlQuery query(db);
    const qint64 value = query.exec(text) && query.next() ? query.value(0).toLongLong() : qint64(0);
    query.finish();
    return value;
}

}  // namespace

DatabaseMaintenance::DatabaseMaintenance(MailDatabase& db, Prompts& prompts)
    : m_db(db), m_prompts(prompts) {}

// The text is shown in a single OK box and also returned to the caller.
QString DatabaseMaintenance::report(const QString& text, const QString& caption) {
    m_prompts.message(
        {Prompts::Kind::Information, caption, text, {Prompts::Button::Ok}, Prompts::Button::Ok});
    return text;
}

QString DatabaseMaintenance::Repair() {
    QString text;
    m_findings = RepairReport();
    try {
        const QStringList failed = repairTables();
        for (Table table : kRepairOrder) {
            // A table passes only if the rebuild did not lose it and it opens now; when no rebuild
            // ran, failed is empty and the open alone decides.
            const bool ok = !failed.contains(MailSchema::name(table)) && m_db.openTable(table);
            text += QStringLiteral("\"%1\" table: repair %2\r")
                        .arg(MailSchema::name(table),
                             ok ? QStringLiteral("passed") : QStringLiteral("failed"));
        }
        text += m_findings.text();
    } catch (const ShotwireError& e) {
        text =
            QStringLiteral("Database Repair failed!\r") + StoreFailure::describe(e, m_db.folder());
        // Whatever still opens stays usable.
        m_db.connect(m_db.folder());
        // After a failure the file is reconnected and every table that still opens is opened, so
        // partial damage leaves the rest usable.
        m_db.openAll();
    }
    return report(text, kRepairCaption);
}

QStringList DatabaseMaintenance::repairTables() {
    MailDatabase& db = m_db;
    // Tables are closed and the file reconnected, so the checks see the file as it is on disk.
    db.closeTables();
    db.connect(db.folder());
    if (db.folder().isEmpty() || !QFileInfo(db.folder()).isDir()) {
        throw ShotwireError(StoreFailure::folderProblem(db.folder()));
    }
    if (!db.isConnected()) {
        // A folder with no database gets a new empty one, and nothing is listed as failed.
        db.create();  // nothing there yet: the repair of a missing table is a new one
        return {};
    }
    // tableSound stands before && sound, so every table is checked and opened even after an
    // earlier failure.
    bool sound = sequenceSound();
    for (Table table : kRepairOrder) {
        sound = tableSound(table) && sound;
    }
    return sound ? QStringList() : rebuild();
}

bool DatabaseMaintenance::tableSound(Table table) {
    QSqlQuery query(m_db.handle());
    query.prepare(QStringLiteral("SELECT * FROM pragma_integrity_check(:table)"));
    query.bindValue(QStringLiteral(":table"), MailSchema::name(table));
    const bool checked = query.exec() && query.next() &&
                         query.value(0).toString() == QLatin1String("ok") && !query.next();
    query.finish();
    return checked && m_db.openTable(table);
}

bool DatabaseMaintenance::sequenceSound() {
    QSqlQuery query(m_db.handle());
    // The sequence table must hold exactly one row; an empty table or two rows both count as
    // unsound.
    return query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(MailSchema::sequenceTable())) &&
           query.next() && query.value(0).toInt() == 1;
}

QStringList DatabaseMaintenance::rebuild() {
    MailDatabase& db = m_db;
    const QString original = db.filePath();
    const QString rebuilt = original + QStringLiteral(".rebuild");
    // The damaged file is closed before SalvageCopy copies it and before swapInRebuild moves it.
    db.disconnect();
    // A rebuild file or journal left by an earlier attempt would be mixed into this one.
    QFile::remove(rebuilt);
    removeJournals(rebuilt);
    QStringList failed;
    try {
        // Declared first, so it goes after both connections have closed.
        const SalvageCopy copy(original);
        // Rows are read from the copy in read-only mode, so the damaged file itself is never
        // written by the salvage.
        SqlConnection source(copy.path(), SqlConnection::Mode::ReadOnly);
        SqlConnection target(rebuilt);
        const QSqlDatabase& from = source.handle();
        const QSqlDatabase& to = target.handle();
        // cell_size_check makes SQLite test page cells as they are read, so corrupt pages raise
        // errors instead of bad rows.
        SqlStatement::run(from, QStringLiteral("PRAGMA cell_size_check = ON"));
        // One write transaction holds the whole rebuild until COMMIT.
        SqlStatement::run(to, QStringLiteral("BEGIN IMMEDIATE"));
        for (Table table : kRepairOrder) {
            createRebuild(to, table);
            // A table that cannot be salvaged is emptied and named in failed, and the other tables
            // still go ahead.
            try {
                rebuildTable(from, to, table);
            } catch (const ShotwireError&) {
                failed << MailSchema::name(table);
                SqlStatement::run(to,
                                  QStringLiteral("DELETE FROM %1").arg(MailSchema::name(table)));
            }
        }
        // These steps need every table already copied: orphan removal reads Outbox and Sent, and
        // the counts read the final tables.
        fillRebuild(from, to);
        markLostAttachments(from, to);
        countRows(from, to);
        SqlStatement::run(to, QStringLiteral("COMMIT"));
    } catch (const ShotwireError&) {
        // The rebuild file is dropped on failure; the original has not been touched yet, because
        // the swap comes only after COMMIT.
        QFile::remove(rebuilt);
        removeJournals(rebuilt);
        throw;
    }
    m_findings.setKeptFile(swapInRebuild(rebuilt));
    return failed;
}

void DatabaseMaintenance::createRebuild(const QSqlDatabase& target, Table table) {
    for (const QString& statement : MailSchema::createStatements(table)) {
        SqlStatement::run(target, statement);
    }
}

void DatabaseMaintenance::rebuildTable(const QSqlDatabase& source, const QSqlDatabase& target,
                                       Table table) {
    TableSalvage(source, target, table).copyReadableRows();
}

void DatabaseMaintenance::fillRebuild(const QSqlDatabase& source, const QSqlDatabase& target) {
    // Attachments whose message was lost can never be reached again.
    SqlStatement::run(target, QStringLiteral("DELETE FROM Attachment WHERE EmailID NOT IN "
                                             "(SELECT ID FROM Outbox UNION SELECT ID FROM Sent)"));
    // The sequence table is created here, after the mail tables, since its value depends on the
    // IDs they hold.
    for (const QString& statement : MailSchema::createSequenceStatements()) {
        SqlStatement::run(target, statement);
    }
    // The sequence goes on after every ID the old file still shows, so none is reused.
    const qint64 last = std::max(
        readableNumber(
            source, QStringLiteral("SELECT max(LastID) FROM %1").arg(MailSchema::sequenceTable())),
        readableNumber(source, QStringLiteral("SELECT max(EmailID) FROM Attachment")));
    // For example, if the old sequence read 40, the highest readable attachment EmailID is 45, and
    // the salvaged Outbox reaches 47, LastID becomes 47.
    SqlStatement(target, QStringLiteral("UPDATE %1 SET LastID = max(:last, "
                                        "(SELECT coalesce(max(ID), 0) FROM Outbox), "
                                        "(SELECT coalesce(max(ID), 0) FROM Sent))")
                             .arg(MailSchema::sequenceTable()))
        .bind(QStringLiteral(":last"), last)
        .exec();
}

void DatabaseMaintenance::markLostAttachments(const QSqlDatabase& source,
                                              const QSqlDatabase& target) {
    // The rebuilt file gets the marks table even when nothing is marked, and is then ready for
    // later marks.
    SqlStatement::run(target, DamagedMessages::createStatement());
    // Marks of an earlier repair stay: the messages they name are no more whole than before,
    // and the report names only what this repair lost.
    const QList<qint64> marked = DamagedMessages::ids(source);
    // Old marks are copied before the new ones, so the check below can skip them.
    for (qint64 id : marked) {
        DamagedMessages::mark(target, id);
    }
    for (const LostAttachments::Message& message : LostAttachments(source, target).find()) {
        // A message marked by an earlier repair is marked but not reported again.
        if (!marked.contains(message.id)) {
            DamagedMessages::mark(target, message.id);
            m_findings.addLostAttachment(message);
        }
    }
}

void DatabaseMaintenance::countRows(const QSqlDatabase& source, const QSqlDatabase& target) {
    for (Table table : kRepairOrder) {
        const QString count =
            QStringLiteral("SELECT count(*) FROM %1").arg(MailSchema::name(table));
        // Each table is recorded with its row count after the rebuild and the count TableCensus
        // finds in the damaged copy.
        m_findings.addTable(table, SqlStatement::scalar(target, count).toLongLong(),
                            TableCensus::rows(source, table));
    }
}

QString DatabaseMaintenance::swapInRebuild(const QString& rebuilt) {
    MailDatabase& db = m_db;
    const QString original = db.filePath();
    // The damaged file is kept for anyone who wants to look for more in it. It is closed, so a
    // plain copy is a faithful one; the rebuilt file then takes its name in one step.
    const QString kept = keptFileName();
    // If the damaged file cannot be kept, nothing has been changed yet when this throws.
    if (!QFile::copy(original, kept)) {
        throw ShotwireError(QStringLiteral("Cannot keep the damaged database as %1").arg(kept));
    }
    // A journal left by the damaged file must never be played into the rebuilt one.
    for (const char* suffix : {"-journal", "-wal", "-shm"}) {
        // Journals move with the kept file they belong to, and removeJournals then clears any that
        // a failed rename left behind.
        QFile::rename(original + QLatin1String(suffix), kept + QLatin1String(suffix));
    }
    removeJournals(original);
    // The original is replaced only after its journals are gone, so the rebuilt file opens without
    // them.
    if (!replaceFile(rebuilt, original)) {
        throw ShotwireError(QStringLiteral("Cannot put the rebuilt database in place"));
    }
    // The connection closed by rebuild is reopened on the new file.
    db.connect(db.folder());
    return kept;
}

QString DatabaseMaintenance::keptFileName() const {
    const QDir folder(m_db.folder());
    // The stamp is local time in yyyyMMdd-HHmmss form, so kept files sort in the order they were
    // made.
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString kept = folder.filePath(damagedFileName(stamp));
    // Two repairs within a second keep two files.
    for (int n = 2; QFileInfo::exists(kept); ++n) {
        kept = folder.filePath(damagedFileName(QStringLiteral("%1-%2").arg(stamp).arg(n)));
    }
    return kept;
}

QString DatabaseMaintenance::Optimise() {
    if (!m_prompts.confirm(QStringLiteral("Are you sure you want to optimise the database?"))) {
        return {};
    }
    const QString caption = QStringLiteral("Database optimisation Report");
    try {
        optimise();
    } catch (const ShotwireError&) {
        return report(QStringLiteral("Database optimisation failed!"), caption);
    }
    return report(QStringLiteral("Database optimisation terminated successfully!"), caption);
}

void DatabaseMaintenance::optimise() {
    MailDatabase& db = m_db;
    // Without a connection there is nothing to vacuum, so this fails through the usual unavailable
    // text.
    if (!db.isConnected()) {
        throw ShotwireError(m_db.unavailableText());
    }
    // Tables are closed before vacuuming and reopened one by one at the end.
    db.closeTables();
    const QDir folder(db.folder());
    const QString backup = folder.filePath(backupFileName());
    const QString fresh = backup + QStringLiteral(".new");
    // A leftover .new file would make VACUUM INTO fail.
    QFile::remove(fresh);
    SqlStatement(db.handle(), QStringLiteral("VACUUM INTO :file"))
        .bind(QStringLiteral(":file"), fresh)
        .exec();
    // The previous backup is replaced only once the new one is fully written, so a failed VACUUM
    // INTO leaves the old backup in place.
    if (!replaceFile(fresh, backup)) {
        throw ShotwireError(QStringLiteral("Cannot keep the backup %1").arg(backup));
    }
    // The in-place VACUUM runs only after a backup exists.
    SqlStatement::run(db.handle(), QStringLiteral("VACUUM"));
    // Any table that fails to reopen turns the whole run into a failure report.
    for (Table table : {Table::Recipient, Table::Outbox, Table::Sent, Table::Attachment}) {
        if (!db.openTable(table)) {
            throw ShotwireError(QStringLiteral("Cannot open %1").arg(MailSchema::name(table)));
        }
    }
}

QString DatabaseMaintenance::Empty() {
    if (!m_prompts.confirm(
            QStringLiteral("Are you sure you want to empty the database?\rThis operation will "
                           "permanently delete the following tables:\rOutbox, Sent, and "
                           "Attachment"))) {
        return {};
    }
    const QString caption = QStringLiteral("Database clearing Report");
    try {
        empty();
    } catch (const ShotwireError&) {
        return report(QStringLiteral("Clear operation failed!"), caption);
    }
    return report(QStringLiteral("Clear operation terminated successfully!"), caption);
}

void DatabaseMaintenance::empty() {
    MailDatabase& db = m_db;
    // Recipient is left as it is; only the mail and its attachments are deleted.
    const std::array<Table, 3> tables{Table::Outbox, Table::Sent, Table::Attachment};
    for (Table table : tables) {
        // Each table is closed before its rows are deleted and reopened after the commit.
        db.closeTable(table);
    }
    // One transaction: the mail goes as a whole or stays as a whole.
    db.begin();
    try {
        for (Table table : tables) {
            SqlStatement::run(db.handle(),
                              QStringLiteral("DELETE FROM %1").arg(MailSchema::name(table)));
        }
        db.commit();
    } catch (...) {
        // Any exception, not only ShotwireError, rolls back all three deletes before it goes on.
        db.rollback();
        throw;
    }
    for (Table table : tables) {
        // A table that fails to reopen after the commit is reported as a failed clear, even though
        // its rows are already gone.
        if (!db.openTable(table)) {
            throw ShotwireError(QStringLiteral("Cannot open %1").arg(MailSchema::name(table)));
        }
    }
}
