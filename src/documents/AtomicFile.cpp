#include "documents/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStorageInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>

#include <fcntl.h>
#include <sys/stat.h>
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
bool WriteAll(QFile& file, QByteArrayView bytes, const AtomicFile::WriteStep& write, int* error) {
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

bool Flush(QFile& file, int* error) {
    errno = 0;
    if (!file.flush()) {
        *error = errno;
        return false;
    }
    return true;
}

QString ReasonOf(const QFile& file, int error, const QString& path, qsizetype size) {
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

// A link is replaced where it points, so the link itself stays.
QString FinalName(const QString& path) {
    const QFileInfo info(path);
    return info.isSymLink() ? info.symLinkTarget() : path;
}

// Not QSaveFile: its commit flushes the file to the disk once more, a wait of its own even for
// a scratch write. The new file beside the target under a name of its own, made only if nobody
// else's file has that name. It takes the mode of the file it replaces (a new one the umask's).
QString OpenBeside(const QString& target, QFile& file) {
    struct stat existing {};
    const bool replaces = ::stat(QFile::encodeName(target).constData(), &existing) == 0;
    int error = 0;
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString name = target + QStringLiteral(".") +
                             QString::number(QRandomGenerator::global()->generate(), 36) +
                             QStringLiteral(".tmp");
        const int fd = ::open(QFile::encodeName(name).constData(),
                              O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            error = errno;
            if (error == EEXIST) {
                continue;
            }
            break;
        }
        if (replaces) {
            ::fchmod(fd, existing.st_mode & 07777);
        }
        file.open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle);
        return name;
    }
    Fail(target, QString::fromLocal8Bit(std::strerror(error)));
}

void Discard(QFile& file, const QString& temporary) {
    file.close();
    QFile::remove(temporary);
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
    const QString target = FinalName(path);
    QFile file;
    const QString temporary = OpenBeside(target, file);
    int error = 0;
    bool written = true;
    for (QByteArrayView piece : pieces) {
        written = written && WriteAll(file, piece, write, &error);
    }
    if (!written || !Flush(file, &error)) {
        const QString reason = ReasonOf(file, error, target, size);
        Discard(file, temporary);
        Fail(path, reason);
    }
    const bool synced = durability == Durability::Synced;
    // A file system that reserves blocks late (NFS, some copy-on-write ones) reports a full
    // disk only here.
    if (synced && SyncDescriptor(file.handle()) != 0) {
        const QString reason = ReasonOf(file, errno, target, size);
        Discard(file, temporary);
        Fail(path, reason);
    }
    file.close();
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) !=
        0) {
        const QString reason = ReasonOf(file, errno, target, size);
        QFile::remove(temporary);
        Fail(path, reason);
    }
    if (synced) {
        SyncFolder(target);
    }
}

void AtomicFile::setSyncStep(SyncStep step) {
    Sync() = std::move(step);
}
