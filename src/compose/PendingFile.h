#pragma once

#include <QString>

// A file written under a temporary name beside its target and given the target's name only
// when it is complete; removed when abandoned.
class PendingFile {
  public:
    // Throws ShotwireError when no file can be made in the target's folder.
    explicit PendingFile(const QString& target);
    ~PendingFile();
    PendingFile(const PendingFile&) = delete;
    PendingFile& operator=(const PendingFile&) = delete;

    const QString& path() const { return m_path; }
    // Renames over the target in one step; throws ShotwireError when that fails.
    void commit();

  private:
    QString m_target;
    QString m_path;
    bool m_committed = false;
};
