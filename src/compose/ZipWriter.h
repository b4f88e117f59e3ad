#pragma once

#include <QString>

#include "compose/ZipEntry.h"

// A zip file being written through minizip. Opened after a stub, the entries' offsets count
// from the start of the file, which is what self-extracting stubs and zip readers expect.
class ZipWriter {
  public:
    enum class Start { Empty, AfterExistingFile };

    // Throws ShotwireError when the file cannot be opened.
    ZipWriter(const QString& path, Start start);
    // Abandons an unfinished archive; the caller removes the file.
    ~ZipWriter();
    ZipWriter(const ZipWriter&) = delete;
    ZipWriter& operator=(const ZipWriter&) = delete;

    void add(const ZipEntry& entry);
    // Copies every entry of an existing zip without recompressing it.
    void addEntriesOf(const QString& zipPath);
    // Writes the central directory; throws when that fails.
    void close();

  private:
    void addRaw(const QString& name, const QByteArray& data, int method, int level, quint32 crc,
                qint64 size, const QDateTime& modified);

    QString m_path;
    void* m_zip = nullptr;
};
