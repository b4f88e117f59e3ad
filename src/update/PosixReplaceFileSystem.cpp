/*
 * Swaps the program file using POSIX calls, returning strerror text for errno on failure and an
 * empty string on success. writeExecutable creates the target exclusively, copies into it through
 * copyInto, sets its mode and fsyncs it, and deletes it on any failure. keepCopy tries a hard link
 * and falls back to writeExecutable. replace renames and then fsyncs the folder so the new name
 * survives a crash.
 */
#include "update/PosixReplaceFileSystem.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>

namespace {

// Must be called right after the failing call, before anything else can change errno.
QString systemError() {
    return QString::fromLocal8Bit(std::strerror(errno));
}

QByteArray native(const QString& path) {
    return QFile::encodeName(path);
}

// Closes the descriptor when it goes out of scope.
struct Descriptor {
    int fd;
    ~Descriptor() {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

}  // namespace

QString PosixReplaceFileSystem::copyInto(int in, int out) {
    char buffer[64 * 1024];
    for (;;) {
        // A read interrupted by a signal is retried, and a result of zero means end of file.
        const ssize_t n = ::read(in, buffer, sizeof buffer);
        if (n == 0) {
            return {};
        }
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            return systemError();
        }
        for (ssize_t done = 0; done < n;) {
            const ssize_t w = ::write(out, buffer + done, size_t(n - done));
            if (w < 0 && errno != EINTR) {
                return systemError();
            }
            // An interrupted write leaves w at -1, so nothing is counted and the same bytes are
            // written again; a short write continues from where it stopped.
            done += w > 0 ? w : 0;
        }
    }
}

QString PosixReplaceFileSystem::writeExecutable(const QString& source, const QString& target) {
    Descriptor in{::open(native(source).constData(), O_RDONLY | O_CLOEXEC)};
    if (in.fd < 0) {
        return systemError();
    }
    Descriptor out{
        ::open(native(target).constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0700)};
    if (out.fd < 0) {
        return systemError();
    }
    QString error = copyInto(in.fd, out.fd);
    // The mode is set outright: the user's umask must not take the execute bits away.
    if (error.isEmpty() && (::fchmod(out.fd, 0755) != 0 || ::fsync(out.fd) != 0)) {
        error = systemError();
    }
    // Any failure after the target was created removes the partial file, so no half-written
    // program is left behind.
    if (!error.isEmpty()) {
        ::unlink(native(target).constData());
    }
    return error;
}

QString PosixReplaceFileSystem::keepCopy(const QString& original, const QString& copy) {
    if (::unlink(native(copy).constData()) != 0 && errno != ENOENT) {
        return systemError();
    }
    // A hard link shares the original's data, so nothing is copied. Where linking fails, a byte
    // copy is made instead, which works because the copy's name was just unlinked.
    if (::link(native(original).constData(), native(copy).constData()) == 0) {
        return {};
    }
    return writeExecutable(original, copy);
}

QString PosixReplaceFileSystem::replace(const QString& from, const QString& to) {
    if (::rename(native(from).constData(), native(to).constData()) != 0) {
        return systemError();
    }
    syncFolderOf(to);
    return {};
}

void PosixReplaceFileSystem::remove(const QString& path) {
    ::unlink(native(path).constData());
}

void PosixReplaceFileSystem::syncFolderOf(const QString& path) {
    Descriptor folder{
        ::open(native(QFileInfo(path).absolutePath()).constData(), O_RDONLY | O_DIRECTORY)};
    if (folder.fd >= 0) {
        ::fsync(folder.fd);
    }
}
