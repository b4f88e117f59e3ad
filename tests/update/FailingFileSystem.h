#pragma once

#include "update/PosixReplaceFileSystem.h"

// The real file operations, except that one chosen step fails the way a read-only folder
// (or a full disk) would make it fail. Tests run as root, where file modes refuse nothing.
class FailingFileSystem : public PosixReplaceFileSystem {
  public:
    enum class Step { None, Write, Keep, Replace };

    explicit FailingFileSystem(Step step) : m_step(step) {}

    QString writeExecutable(const QString& source, const QString& target) override {
        return m_step == Step::Write ? QStringLiteral("Read-only file system")
                                     : PosixReplaceFileSystem::writeExecutable(source, target);
    }
    QString keepCopy(const QString& original, const QString& copy) override {
        return m_step == Step::Keep ? QStringLiteral("No space left on device")
                                    : PosixReplaceFileSystem::keepCopy(original, copy);
    }
    QString replace(const QString& from, const QString& to) override {
        return m_step == Step::Replace ? QStringLiteral("Input/output error")
                                       : PosixReplaceFileSystem::replace(from, to);
    }

  private:
    Step m_step;
};
