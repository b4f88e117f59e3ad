#pragma once

#include <QString>

// A copy of a damaged database file that the salvage reads from and may change, so the
// damaged file itself stays exactly as it was for the user to keep. The copy is removed when
// this goes; close every connection to it first.
class SalvageCopy {
  public:
    // Copies original beside itself and makes the copy's header fit the file. Throws
    // ShotwireError when the copy cannot be made.
    explicit SalvageCopy(const QString& original);
    ~SalvageCopy();
    SalvageCopy(const SalvageCopy&) = delete;
    SalvageCopy& operator=(const SalvageCopy&) = delete;

    const QString& path() const { return m_path; }

    // A file cut short keeps a header that claims its old page count, and SQLite refuses to
    // read any of a file whose header claims more pages than it holds. Sets the claim to the
    // whole pages the file has; true when it changed. A file without a valid SQLite header is
    // left alone.
    static bool fitPageCount(const QString& file);

  private:
    QString m_path;
};
