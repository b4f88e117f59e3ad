#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <optional>

// The rows of a mail table as the sqlite3 command line reads them, each as its rowid and a
// digest of all its columns: the peer a repair's result is checked against.
class CliRows {
  public:
    using Rows = QMap<qint64, QString>;

    // Every row of a table of a sound file.
    static Rows all(const QString& file, const QString& table);
    // The given rows of a table of a damaged file, each looked up on its own; a row that does
    // not read whole is left out.
    static Rows each(const QString& file, const QString& table, const QList<qint64>& rowids);
    // One column of every row of a table of a sound file, as text.
    static Rows column(const QString& file, const QString& table, const QString& column);
    // How many rows the damaged file lists for the table, through its index or the table's
    // own pages; nothing when neither reads.
    static std::optional<qint64> census(const QString& file, const QString& table);

  private:
    static QString digest(const QString& table);
    static Rows run(const QString& file, const QString& script);
};
