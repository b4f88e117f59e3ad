#pragma once

#include <QSqlError>
#include <QString>

#include "util/ShotwireError.h"

// A failure of the database engine. It keeps the engine's error, whose result code tells a lock
// from a full disk or a damaged file, so that a caller who knows the data folder can tell the
// user what happened there (StoreFailure::describe).
class StoreError : public ShotwireError {
  public:
    StoreError(const QString& message, const QSqlError& error)
        : ShotwireError(message), m_error(error) {}
    const QSqlError& sqlError() const { return m_error; }

  private:
    QSqlError m_error;
};
