/*
 * Reads a whole file into memory that is aligned to 2 MiB, sized in 2 MiB steps and, on Linux,
 * advised for huge pages. readFile hands the buffer out shared and const, so views of its bytes
 * stay valid while any holder keeps it.
 */
#include "viewer/ArchiveBuffer.h"

#include <QFile>
#include <QFileInfo>
#include <cstdlib>
#include <new>

#include "util/ShotwireError.h"

#ifdef __linux__
#include <sys/mman.h>
#endif

namespace {

constexpr qsizetype kHugePage = qsizetype{2} << 20;

QString ReadError(const QString& path, const QFile& file) {
    return QStringLiteral("Cannot read file \"%1\". %2")
        .arg(QFileInfo(path).fileName(), file.errorString());
}

}  // namespace

ArchiveBuffer::ArchiveBuffer(qsizetype size) : m_size(size) {
    // The block is a whole number of huge pages: a 5 MiB file gets 6 MiB, and an empty file still
    // gets one 2 MiB block.
    const qsizetype rounded =
        std::max<qsizetype>(kHugePage, (size + kHugePage - 1) / kHugePage * kHugePage);
    m_data = static_cast<char*>(std::aligned_alloc(kHugePage, static_cast<std::size_t>(rounded)));
    if (!m_data) {
        throw std::bad_alloc();
    }
#ifdef __linux__
    madvise(m_data, static_cast<std::size_t>(rounded), MADV_HUGEPAGE);
#endif
}

ArchiveBuffer::~ArchiveBuffer() {
    std::free(m_data);
}

std::shared_ptr<const ArchiveBuffer> ArchiveBuffer::readFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ShotwireError(ReadError(path, file));
    }
    std::shared_ptr<ArchiveBuffer> buffer(new ArchiveBuffer(file.size()));
    qsizetype done = 0;
    // read may return fewer bytes than asked, so the loop continues until m_size bytes have
    // arrived; 0 or -1 before then fails.
    while (done < buffer->m_size) {
        const qint64 got = file.read(buffer->m_data + done, buffer->m_size - done);
        if (got <= 0) {
            throw ShotwireError(ReadError(path, file));
        }
        done += got;
    }
    return buffer;
}
