/*
 * Writes a file under a hidden temporary name in the target's own folder and moves it onto the
 * target only when commit() succeeds. The destructor removes the temporary file unless the commit
 * went through, so an abandoned or failed write leaves the target untouched.
 */
#include "compose/PendingFile.h"

#include <QFile>
#include <QFileInfo>
#include <QTemporaryFile>
#include <cstdio>

#include "util/ShotwireError.h"

PendingFile::PendingFile(const QString& target) : m_target(target) {
    const QFileInfo info(target);
    // For the target "/out/pics.zip" this makes "/out/.pics.zip.XXXXXX". Keeping the file in the
    // same folder lets rename stay on one file system.
    QTemporaryFile file(info.absolutePath() + QStringLiteral("/.") + info.fileName() +
                        QStringLiteral(".XXXXXX"));
    // Without this, the QTemporaryFile would delete the new file when it goes out of scope at the
    // end of the constructor.
    file.setAutoRemove(false);
    if (!file.open()) {
        throw ShotwireError(QStringLiteral("Cannot create a file in %1: %2")
                                .arg(info.absolutePath(), file.errorString()));
    }
    m_path = file.fileName();
}

PendingFile::~PendingFile() {
    // Also covers a commit() that threw, because m_committed is set only after a successful
    // rename.
    if (!m_committed) {
        QFile::remove(m_path);
    }
}

void PendingFile::commit() {
    // rename(2) replaces an existing target atomically; QFile::rename refuses to.
    if (std::rename(QFile::encodeName(m_path).constData(),
                    QFile::encodeName(m_target).constData()) != 0) {
        throw ShotwireError(QStringLiteral("Cannot write %1.").arg(m_target));
    }
    m_committed = true;
}
