#pragma once

#include <QByteArray>
#include <QString>
#include <memory>

// The bytes of an archive file in memory backed by huge pages where the system offers them:
// touching tens of megabytes of fresh memory page by page costs more than inflating them on
// some machines (virtual ones above all).
class ArchiveBuffer {
  public:
    // The whole file; throws ShotwireError when it cannot be read.
    static std::shared_ptr<const ArchiveBuffer> readFile(const QString& path);

    ~ArchiveBuffer();
    ArchiveBuffer(const ArchiveBuffer&) = delete;
    ArchiveBuffer& operator=(const ArchiveBuffer&) = delete;

    // A view of the bytes, valid while this buffer lives.
    QByteArray bytes() const { return QByteArray::fromRawData(m_data, m_size); }

  private:
    explicit ArchiveBuffer(qsizetype size);

    char* m_data = nullptr;
    qsizetype m_size = 0;
};
