#include "mailstore/StoreWorker.h"

#include <QSqlDatabase>
#include <QSqlQuery>

StoreWorker::StoreWorker() : m_home(new QObject) {
    m_thread.setObjectName(QStringLiteral("mail store"));
    m_home->moveToThread(&m_thread);
    m_thread.start();
    m_connection = QStringLiteral("SW_DB_worker_%1").arg(reinterpret_cast<quintptr>(&m_thread));
}

StoreWorker::~StoreWorker() {
    m_thread.quit();
    m_thread.wait();
    delete m_home;
}

void StoreWorker::post(const QString& file, const QStringList& settings, Job job) {
    QMetaObject::invokeMethod(
        m_home,
        [this, file, settings, job = std::move(job)] {
            job(connectionFor(file, settings));
            // A repair or optimisation may put a new file under the same name meanwhile; the
            // next job opens whatever is there then.
            closeConnection();
        },
        Qt::QueuedConnection);
}

QString StoreWorker::connectionFor(const QString& file, const QStringList& settings) {
    if (!open(file)) {
        return QString();
    }
    QSqlQuery query(QSqlDatabase::database(m_connection, false));
    for (const QString& setting : settings) {
        query.exec(setting);
    }
    return m_connection;
}

bool StoreWorker::open(const QString& file) {
    closeConnection();
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_connection);
    db.setDatabaseName(file);
    if (!db.open()) {
        return false;
    }
    // As the window's connection: full sync, checked cells, and a wait for the other
    // connection's lock rather than an error while it writes.
    QSqlQuery query(db);
    query.exec(QStringLiteral("PRAGMA synchronous = FULL"));
    query.exec(QStringLiteral("PRAGMA cell_size_check = ON"));
    query.exec(QStringLiteral("PRAGMA busy_timeout = 5000"));
    return true;
}

void StoreWorker::closeConnection() {
    if (QSqlDatabase::contains(m_connection)) {
        QSqlDatabase::database(m_connection, false).close();
        QSqlDatabase::removeDatabase(m_connection);
    }
}
