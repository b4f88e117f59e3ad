#pragma once

#include "update/ReplaceFileSystem.h"

// ReplaceFileSystem on POSIX calls, with fsync where a crash could otherwise leave a program
// file that is named but empty.
class PosixReplaceFileSystem : public ReplaceFileSystem {
  public:
    QString writeExecutable(const QString& source, const QString& target) override;
    QString keepCopy(const QString& original, const QString& copy) override;
    QString replace(const QString& from, const QString& to) override;
    void remove(const QString& path) override;

  private:
    static QString copyInto(int in, int out);
    static void syncFolderOf(const QString& path);
};
