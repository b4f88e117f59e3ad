#pragma once

#include <QSqlDatabase>
#include <QString>

// A short-lived connection of its own to one SQLite file, for the repair's rebuild; it closes
// and unregisters itself when it goes.
class SqlConnection {
  public:
    enum class Mode { ReadWrite, ReadOnly };
    // Opens the file (creating it for writing); throws StoreError when it cannot.
    explicit SqlConnection(const QString& file, Mode mode = Mode::ReadWrite);
    ~SqlConnection();
    SqlConnection(const SqlConnection&) = delete;
    SqlConnection& operator=(const SqlConnection&) = delete;

    const QSqlDatabase& handle() const { return m_db; }

  private:
    QString m_name;
    QSqlDatabase m_db;
};
