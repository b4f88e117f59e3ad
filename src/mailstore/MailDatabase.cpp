#include "mailstore/MailDatabase.h"

#include <QDir>
#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>
#include <atomic>

#include "mailstore/SqlStatement.h"
#include "mailstore/StoreFailure.h"
#include "util/ShotwireError.h"

namespace {

QString uniqueConnectionName() {
    static std::atomic<int> counter{0};
    return QStringLiteral("SW_DB_%1").arg(++counter);
}

QString unquoted(QString column) {
    return column.remove(QLatin1Char('"'));
}

// A table that reads without an engine error but not as the program wrote it is, to the
// user, a damaged file: the engine's result code for one says so.
QSqlError damaged(const QString& table) {
    return QSqlError(QString(), QStringLiteral("the %1 table does not read back sound").arg(table),
                     QSqlError::StatementError, QStringLiteral("11"));
}

void keepError(const QSqlQuery& query, QSqlError& error) {
    if (query.lastError().isValid()) {
        error = query.lastError();
    }
}

}  // namespace

MailDatabase::MailDatabase() : m_connection(uniqueConnectionName()) {
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
}

MailDatabase::~MailDatabase() {
    disconnect();
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_connection);
}

QString MailDatabase::filePath(const QString& folder) {
    return QDir(folder).filePath(MailSchema::fileName());
}

void MailDatabase::connect(const QString& folder) {
    disconnect();
    m_folder = folder;
    m_failure = QSqlError();
    if (!m_folder.isEmpty() && QFileInfo(filePath()).isFile()) {
        openConnection();
    }
}

void MailDatabase::disconnect() {
    if (m_inTransaction) {
        rollback();
    }
    syncDeferred();
    closeTables();
    m_db.close();
}

bool MailDatabase::openConnection() {
    m_db.setDatabaseName(filePath());
    if (!m_db.open()) {
        m_failure = m_db.lastError();
        return false;
    }
    applyPragmas();
    return true;
}

void MailDatabase::applyPragmas() {
    // A rollback journal with full sync: the journal is on disk before the file changes and
    // the file is on disk before the journal goes, so a crash or power cut leaves either the
    // whole transaction or none of it, in a single file that can be copied on its own.
    // A damaged file refuses these; its tables then fail to open, which is the point.
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("PRAGMA journal_mode = DELETE"));
    query.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    query.exec(QStringLiteral("PRAGMA cell_size_check = ON"));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
}

bool MailDatabase::create() {
    disconnect();
    if (m_folder.isEmpty() || !QFileInfo(m_folder).isDir() || QFileInfo::exists(filePath())) {
        return false;
    }
    if (!openConnection()) {
        return false;
    }
    try {
        begin();
        for (Table table : MailSchema::kOpenOrder) {
            for (const QString& statement : MailSchema::createStatements(table)) {
                SqlStatement::run(m_db, statement);
            }
        }
        for (const QString& statement : MailSchema::createSequenceStatements()) {
            SqlStatement::run(m_db, statement);
        }
        commit();
        return true;
    } catch (const ShotwireError&) {
        if (m_inTransaction) {
            rollback();
        }
        return false;
    }
}

bool MailDatabase::openTable(Table table) {
    if (!m_db.isOpen()) {
        return false;
    }
    const QString name = MailSchema::name(table);
    QSqlError error;
    bool sound = hasColumns(name, MailSchema::columns(table), error) && quickCheck(name, error);
    if (sound && (table == Table::Outbox || table == Table::Sent)) {
        sound = sequenceReadable(error);
    }
    if (sound) {
        m_open.insert(table);
    } else {
        m_open.erase(table);
        m_failure = error.isValid() ? error : damaged(name);
    }
    return sound;
}

QString MailDatabase::whyNotOpen() const {
    const QString problem = StoreFailure::folderProblem(m_folder);
    if (!problem.isEmpty()) {
        return problem;
    }
    if (!QFileInfo::exists(filePath())) {
        return QStringLiteral("There is no mail database in %1.").arg(m_folder);
    }
    if (!m_failure.isValid()) {
        return QStringLiteral("The mail database in %1 is not open.").arg(m_folder);
    }
    return StoreFailure::describe(m_failure, m_folder);
}

bool MailDatabase::hasColumns(const QString& table, const QStringList& expected,
                              QSqlError& error) const {
    QSqlQuery query(m_db);
    // A failed prepare leaves its own error only while nothing else is tried on the query.
    if (!query.prepare(QStringLiteral("SELECT name FROM pragma_table_info(:table)"))) {
        keepError(query, error);
        return false;
    }
    query.bindValue(QStringLiteral(":table"), table);
    if (!query.exec()) {
        keepError(query, error);
        return false;
    }
    QStringList found;
    while (query.next()) {
        found << query.value(0).toString();
    }
    keepError(query, error);
    QStringList wanted;
    for (const QString& column : expected) {
        wanted << unquoted(column);
    }
    return found == wanted;
}

bool MailDatabase::quickCheck(const QString& table, QSqlError& error) const {
    QSqlQuery query(m_db);
    if (!query.prepare(QStringLiteral("SELECT * FROM pragma_quick_check(:table)"))) {
        keepError(query, error);
        return false;
    }
    query.bindValue(QStringLiteral(":table"), table);
    const bool ok = query.exec() && query.next() &&
                    query.value(0).toString() == QLatin1String("ok") && !query.next();
    keepError(query, error);
    return ok;
}

bool MailDatabase::sequenceReadable(QSqlError& error) const {
    QSqlQuery query(m_db);
    const bool ok =
        query.exec(QStringLiteral("SELECT count(*) FROM %1").arg(MailSchema::sequenceTable())) &&
        query.next() && query.value(0).toInt() == 1;
    keepError(query, error);
    return ok;
}

void MailDatabase::begin() {
    if (!m_db.isOpen()) {
        throw ShotwireError(QStringLiteral("Unable to locate data files."));
    }
    SqlStatement::run(m_db, QStringLiteral("BEGIN IMMEDIATE"));
    m_inTransaction = true;
}

void MailDatabase::commit() {
    SqlStatement::run(m_db, QStringLiteral("COMMIT"));
    m_inTransaction = false;
}

void MailDatabase::rollback() {
    m_inTransaction = false;
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("ROLLBACK"));
}

bool MailDatabase::deferSyncs() {
    if (!m_db.isOpen() || m_inTransaction || m_syncsDeferred) {
        return m_syncsDeferred;
    }
    QSqlQuery query(m_db);
    if (!query.exec(QStringLiteral("PRAGMA journal_mode = WAL")) || !query.next() ||
        query.value(0).toString() != QLatin1String("wal")) {
        return false;
    }
    query.finish();
    // NORMAL in a log still writes each commit whole; only its sync waits for the checkpoint.
    query.exec(QStringLiteral("PRAGMA synchronous = NORMAL"));
    m_syncsDeferred = true;
    return true;
}

void MailDatabase::syncDeferred() {
    if (!m_syncsDeferred || !m_db.isOpen()) {
        m_syncsDeferred = false;
        return;
    }
    m_syncsDeferred = false;
    QSqlQuery query(m_db);
    query.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    // Leaving the log checkpoints it into the file with full syncs and removes it; that takes
    // the file alone, so while the worker holds it the log is only checkpointed, and stays
    // until the next opening puts the journal back.
    const bool journal = query.exec(QStringLiteral("PRAGMA journal_mode = DELETE")) &&
                         query.next() && query.value(0).toString() == QLatin1String("delete");
    query.finish();
    if (!journal) {
        query.exec(QStringLiteral("PRAGMA wal_checkpoint(FULL)"));
    }
}

bool MailDatabase::openAll() {
    bool all = true;
    for (Table table : MailSchema::kOpenOrder) {
        all = openTable(table) && all;
    }
    return all;
}

QString MailDatabase::unavailableText() const {
    return m_folder.isEmpty() ? QStringLiteral("Unable to locate data files.")
                              : QStringLiteral("Unable to open some data files.\r") + whyNotOpen();
}
