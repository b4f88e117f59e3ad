#pragma once

#include <QByteArray>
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
    // Writes bytes as `name` in a subfolder of its own, so two files may share a name (as
    // attachments from different folders do); returns the file's path.
    QString fileInOwnFolder(const QString& name, const QByteArray& bytes);

  private:
    QTemporaryDir m_dir;
    int m_folders = 0;
};
