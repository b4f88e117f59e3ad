#include "documents/AtomicFile.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <fcntl.h>
#include <unistd.h>

#include "util/ShotwireError.h"

namespace {

[[noreturn]] void Fail(const QString& path, const QString& reason) {
    throw ShotwireError(
        QStringLiteral("Cannot write \"%1\": %2").arg(QDir::toNativeSeparators(path), reason));
}

// The rename itself is only durable once the folder's entry is on disk too.
void SyncFolder(const QString& path) {
    const QByteArray folder = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

}  // namespace

void AtomicFile::Write(const QString& path, const QByteArray& bytes, const WriteStep& write) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        Fail(path, file.errorString());
    }
    const qint64 written = write ? write(file, bytes) : file.write(bytes);
    if (written != bytes.size() || !file.flush()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        Fail(path, reason.isEmpty() ? QStringLiteral("the data could not be written") : reason);
    }
    if (::fsync(file.handle()) != 0) {
        const QString reason = QString::fromLocal8Bit(strerror(errno));
        file.cancelWriting();
        Fail(path, reason);
    }
    if (!file.commit()) {
        Fail(path, file.errorString());
    }
    SyncFolder(path);
}
