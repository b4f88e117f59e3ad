#pragma once

#include <QString>

// The file operations that swap the program file. Each returns an empty string on success,
// else the system's reason. The real one is PosixReplaceFileSystem; tests make one step fail.
class ReplaceFileSystem {
  public:
    virtual ~ReplaceFileSystem() = default;

    // Creates `target` (which must not exist) with the bytes of `source`, flushed to disk and
    // executable.
    virtual QString writeExecutable(const QString& source, const QString& target) = 0;
    // Makes `copy` a second name (or, failing that, a copy) of `original`, replacing any
    // older file of that name.
    virtual QString keepCopy(const QString& original, const QString& copy) = 0;
    // Renames `from` over `to` in one step and flushes the folder.
    virtual QString replace(const QString& from, const QString& to) = 0;
    virtual void remove(const QString& path) = 0;
};
