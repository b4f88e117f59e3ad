#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

class WorkBudget;

// A zip archive read from bytes in memory, a self-extracting one included (the zip behind a
// stub). Entry names are only read, never used as paths. Each instance is used by one thread;
// several instances may share the same bytes.
class ZipInMemory {
  public:
    // An entry larger than this is never read: a few bytes of a hostile archive could
    // otherwise inflate to gigabytes.
    static constexpr qint64 kMaxEntryBytes = qint64{64} * 1024 * 1024;

    struct Entry {
        QString name;
        quint64 directoryOffset = 0;
        quint64 number = 0;
        quint64 declaredSize = 0;
        quint32 crc = 0;
        bool encrypted = false;
        // The bytes the entry occupies, local header to the end of its data, when its local
        // header could be found.
        bool located = false;
        quint64 spanStart = 0;
        quint64 spanEnd = 0;
    };

    // Throws ShotwireError when the bytes are not a readable zip archive.
    explicit ZipInMemory(const QByteArray& archive);
    ~ZipInMemory();
    ZipInMemory(const ZipInMemory&) = delete;
    ZipInMemory& operator=(const ZipInMemory&) = delete;

    // Every entry in archive order; throws ShotwireError when the directory is damaged.
    QList<Entry> entries();
    // The entry's bytes when it inflates completely within the size limit, begins with
    // requiredStart and its CRC matches; nothing otherwise.
    std::optional<QByteArray> read(const Entry& entry, const QByteArray& requiredStart = {});
    // The same into a buffer the caller keeps, so its memory is reused from entry to entry;
    // false when read() would give nothing. With a budget every inflated byte is taken from
    // it, and the read stops as soon as it refuses.
    bool readInto(const Entry& entry, QByteArray& out, const QByteArray& requiredStart = {},
                  WorkBudget* budget = nullptr);

    // Where minizip reads: the archive's bytes and a read position.
    struct Source {
        const QByteArray* bytes = nullptr;
        qint64 position = 0;
    };

  private:
    Entry currentEntry();
    void locateCurrent(Entry& entry, quint64 compressedSize, quint64 nameSize);
    bool readCurrent(QByteArray& out, quint64 expected, const QByteArray& requiredStart,
                     WorkBudget* budget);

    QByteArray m_archive;
    Source m_source;
    void* m_handle = nullptr;
};
