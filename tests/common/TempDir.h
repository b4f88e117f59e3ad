#pragma once

#include <QDir>
#include <QString>
#include <QTemporaryDir>

// A fresh folder per test, removed afterwards.
class TempDir {
  public:
    TempDir();
    QString path() const { return m_dir.path(); }
    // Full path of a file inside the folder.
    QString file(const QString& name) const;

  private:
    QTemporaryDir m_dir;
};
