#pragma once

#include <QByteArray>
#include <QList>

// A zip archive written byte by byte, for directories no zip tool writes: several records
// naming one local entry, records whose sizes run into other entries. Data is deflated by
// zlib; every number is little-endian as the format has it.
class HandZip {
  public:
    struct Content {
        QByteArray deflated;
        quint32 crc = 0;
        quint32 size = 0;
    };

    // Raw deflate of the bytes with their CRC-32 and size.
    static Content deflate(const QByteArray& bytes);

    // Appends a local header and the data; the header's offset.
    quint32 addLocal(const QByteArray& name, const Content& content);
    // A central directory record naming the local header at offset.
    void addRecord(const QByteArray& name, const Content& content, quint32 offset);
    // The local entries, the directory and its end record.
    QByteArray finish() const;

  private:
    QByteArray m_locals;
    QByteArray m_directory;
    quint16 m_records = 0;
};
