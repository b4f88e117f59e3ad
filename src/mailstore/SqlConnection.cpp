/*
 * Opens a named QSQLITE connection that lasts as long as the object, and removes it from Qt's
 * connection registry on destruction or when the open fails.
 */
#include "mailstore/SqlConnection.h"

#include <QSqlError>
#include <atomic>

#include "mailstore/StoreError.h"

SqlConnection::SqlConnection(const QString& file, Mode mode) {
    static std::atomic<int> counter{0};
    // The counter gives each connection a distinct name, so two connections alive at once never
    // share a registry entry.
    m_name = QStringLiteral("SW_DB_work_%1").arg(++counter);
    m_db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    m_db.setDatabaseName(file);
    if (mode == Mode::ReadOnly) {
        m_db.setConnectOptions(QStringLiteral("QSQLITE_OPEN_READONLY"));
    }
    if (!m_db.open()) {
        const QSqlError error = m_db.lastError();
        // The handle is released before removeDatabase, so the connection being removed is no
        // longer held by this object.
        m_db = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_name);
        throw StoreError(QStringLiteral("Cannot open %1: %2").arg(file, error.text()), error);
    }
}

SqlConnection::~SqlConnection() {
    m_db.close();
    // Same order as on a failed open: release the handle, then unregister the name.
    m_db = QSqlDatabase();
    QSqlDatabase::removeDatabase(m_name);
}
