/*
 * Packs files into a zip and wraps a zip into a self-extracting file. pack starts compressing
 * every file on the pool at once, then writes the finished entries in list order. The archive's
 * entry order therefore matches the files' order, whatever order the threads finish in.
 */
#include "compose/ZipArchive.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QThreadPool>

#include "compose/PendingFile.h"
#include "compose/ThreadResult.h"
#include "compose/ZipEntry.h"
#include "compose/ZipWriter.h"

ZipArchive::ZipArchive(QThreadPool& pool, QObject* parent) : QObject(parent), m_pool(pool) {}

void ZipArchive::pack(const QString& zipPath, const QStringList& files) {
    qint64 total = 0;
    for (const QString& file : files) {
        // A negative size is clamped to zero, so an unreadable file never lowers the total.
        total += std::max<qint64>(QFileInfo(file).size(), 0);
    }
    QList<QFuture<ThreadResult::Carried<ZipEntry>>> entries;
    for (const QString& file : files) {
        entries.append(ThreadResult::start(
            m_pool, [file] { return ZipEntry::fromFile(file, QFileInfo(file).fileName()); }));
    }
    PendingFile pending(zipPath);
    // Declared after pending, so the writer is destroyed, closing its file, before pending is.
    ZipWriter writer(pending.path(), ZipWriter::Start::Empty);
    emit ZIPProgress(0, 0);
    qint64 done = 0;
    try {
        for (auto& future : entries) {
            const ZipEntry entry = ThreadResult::take(future);
            writer.add(entry);
            done += entry.size;
            // Example: with files of 100 and 200 bytes the whole-archive figure is 33 after the
            // first and 100 after the second. With a total of 0 every step shows 100.
            emit ZIPProgress(100, total > 0 ? int(done * 100 / total) : 100);
        }
    } catch (...) {
        // The other files' compression must not outlive the names it reads.
        for (auto& future : entries) {
            future.waitForFinished();
        }
        throw;
    }
    writer.close();
    pending.commit();
    emit ZIPProgress(100, 100);
}

bool ZipArchive::makeSelfExtracting(const QString& stubPath, const QString& zipPath,
                                    const QString& target) {
    QFile stub(stubPath);
    if (!stub.open(QIODevice::ReadOnly)) {
        return false;
    }
    PendingFile pending(target);
    {
        // Scoped so the copy is flushed and closed before ZipWriter opens the same file to append
        // after the stub.
        QFile copy(pending.path());
        if (!copy.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
            copy.write(stub.readAll()) != stub.size() || !copy.flush()) {
            return false;
        }
    }
    ZipWriter writer(pending.path(), ZipWriter::Start::AfterExistingFile);
    writer.addEntriesOf(zipPath);
    writer.close();
    // The stub runs the file, so it must stay executable.
    QFile::setPermissions(pending.path(), QFile::permissions(stubPath) | QFile::ReadOwner |
                                              QFile::WriteOwner | QFile::ExeOwner);
    pending.commit();
    return true;
}
