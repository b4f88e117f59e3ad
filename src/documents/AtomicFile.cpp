#include "documents/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStorageInfo>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <unistd.h>

#include "util/ShotwireError.h"

namespace {

AtomicFile::SyncStep& Sync() {
    static AtomicFile::SyncStep step;
    return step;
}

int SyncDescriptor(int fd) {
    return Sync() ? Sync()(fd) : ::fsync(fd);
}

[[noreturn]] void Fail(const QString& path, const QString& reason) {
    throw ShotwireError(
        QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// The rename itself is only durable once the folder's entry is on disk too.
void SyncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        SyncDescriptor(fd);
        ::close(fd);
    }
}

bool DiskFull(int error) {
    return error == ENOSPC
#ifdef EDQUOT
           || error == EDQUOT
#endif
        ;
}

// Writes until every byte is out or a write fails. A short write is not yet a failure: the
// next one tells why, and that is the reason worth showing ("Unknown error" otherwise).
bool WriteAll(QSaveFile& file, QByteArrayView bytes, const AtomicFile::WriteStep& write,
              int* error) {
    qsizetype done = 0;
    while (done < bytes.size()) {
        errno = 0;
        const QByteArray rest =
            QByteArray::fromRawData(bytes.constData() + done, bytes.size() - done);
        const qint64 written = write ? write(file, rest) : file.write(rest);
        if (written <= 0) {
            *error = errno;
            return false;
        }
        done += written;
    }
    return true;
}

bool Flush(QSaveFile& file, int* error) {
    errno = 0;
    if (!file.flush()) {
        *error = errno;
        return false;
    }
    return true;
}

QString ReasonOf(const QSaveFile& file, int error, const QString& path, qsizetype size) {
    const QStorageInfo storage(QFileInfo(path).absolutePath());
    if (DiskFull(error) || (storage.isValid() && storage.bytesAvailable() < size)) {
        return QStringLiteral("the disk is full");
    }
    if (file.error() != QFileDevice::NoError) {
        return file.errorString();
    }
    if (error != 0) {
        return QString::fromLocal8Bit(std::strerror(error));
    }
    return QStringLiteral("the data could not be written");
}

}  // namespace

void AtomicFile::Write(const QString& path, const QByteArray& bytes, const WriteStep& write) {
    Write(path, {QByteArrayView(bytes)}, Durability::Synced, write);
}

void AtomicFile::Write(const QString& path, const std::vector<QByteArrayView>& pieces,
                       Durability durability, const WriteStep& write) {
    qsizetype size = 0;
    for (QByteArrayView piece : pieces) {
        size += piece.size();
    }
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Fail(path, file.errorString());
    }
    int error = 0;
    bool written = true;
    for (QByteArrayView piece : pieces) {
        written = written && WriteAll(file, piece, write, &error);
    }
    if (!written || !Flush(file, &error)) {
        const QString reason = ReasonOf(file, error, path, size);
        file.cancelWriting();
        Fail(path, reason);
    }
    const bool synced = durability == Durability::Synced;
    // A file system that reserves blocks late (NFS, some copy-on-write ones) reports a full
    // disk only here.
    if (synced && SyncDescriptor(file.handle()) != 0) {
        const QString reason = ReasonOf(file, errno, path, size);
        file.cancelWriting();
        Fail(path, reason);
    }
    if (!file.commit()) {
        Fail(path, ReasonOf(file, errno, path, size));
    }
    if (synced) {
        SyncFolder(path);
    }
}

void AtomicFile::setSyncStep(SyncStep step) {
    Sync() = std::move(step);
}
