#pragma once

#include <QString>

class QSqlError;
class ShotwireError;

// Sentences a user can act on when the mail database fails: each names the data folder and
// says what is wrong there, instead of the engine's own words.
class StoreFailure {
  public:
    // Classified by SQLite's primary result code: locked, disk full, read-only, damaged; any
    // other failure gives the engine's text with the folder.
    static QString describe(const QSqlError& error, const QString& folder);
    // A StoreError as above; any other failure by its own text.
    static QString describe(const ShotwireError& error, const QString& folder);
    // Why the folder cannot hold the database at all (not set, gone, a file); "" when it is
    // a folder.
    static QString folderProblem(const QString& folder);

  private:
    static QString sentence(const QSqlError& error, const QString& folder);
};
