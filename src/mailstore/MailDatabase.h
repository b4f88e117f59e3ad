#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <set>

#include "mailstore/MailSchema.h"

// The connection to the one database file in the data folder and the open state of its four
// tables. Connecting never creates a file: a folder without a database makes its tables fail
// to open, which is what start-up and the data-folder change look for.
class MailDatabase {
  public:
    using Table = MailSchema::Table;

    MailDatabase();
    ~MailDatabase();
    MailDatabase(const MailDatabase&) = delete;
    MailDatabase& operator=(const MailDatabase&) = delete;

    const QString& folder() const { return m_folder; }
    // The database file of a folder.
    static QString filePath(const QString& folder);
    QString filePath() const { return filePath(m_folder); }

    // Sets the folder and opens the connection when the folder holds a database file.
    void connect(const QString& folder);
    // Closes the tables and the connection; the folder stays set.
    void disconnect();
    bool isConnected() const { return m_db.isOpen(); }
    // Makes a fresh database file with every table in the folder; false when that fails.
    bool create();

    // A table opens when its columns are the expected ones and its pages read back sound.
    bool openTable(Table table);
    // Opens the four tables in start-up order; true when all four opened.
    bool openAll();
    void closeTable(Table table) { m_open.erase(table); }
    void closeTables() { m_open.clear(); }
    bool isOpen(Table table) const { return m_open.count(table) > 0; }
    bool allOpen() const { return m_open.size() == 4; }
    // Why the folder's database or one of its tables did not open, as a sentence naming the
    // folder.
    QString whyNotOpen() const;
    // What the mail parts say when the store cannot be used: a second line names the folder
    // and what is wrong there.
    QString unavailableText() const;

    const QSqlDatabase& handle() const { return m_db; }

    // "BEGIN IMMEDIATE": the write lock is taken at the start, so a transaction never fails
    // halfway for want of it.
    void begin();
    void commit();
    void rollback();
    bool inTransaction() const { return m_inTransaction; }

    // For a run of small commits, such as the moves of a Send All: the file takes a
    // write-ahead log, whose commits stay whole through a crash or a power cut but reach the
    // disk together at the run's end rather than each with four syncs of its own. A crash of
    // the program loses none of them; a power cut may undo the run's latest. False when the
    // file keeps its journal (another connection is writing, or the folder refuses the log).
    bool deferSyncs();
    // Ends the run: everything is on disk and the file is back to its single-file journal
    // (or, while another connection holds it, stays with a log that syncs each commit).
    void syncDeferred();

  private:
    bool openConnection();
    void applyPragmas();
    bool hasColumns(const QString& table, const QStringList& expected, QSqlError& error) const;
    bool quickCheck(const QString& table, QSqlError& error) const;
    bool sequenceReadable(QSqlError& error) const;

    QString m_connection;
    QSqlDatabase m_db;
    QString m_folder;
    std::set<Table> m_open;
    QSqlError m_failure;  // of the last opening that failed since connect()
    bool m_inTransaction = false;
    bool m_syncsDeferred = false;
};
