/*
 * Gives minizip an in-memory file through callbacks over a Source, opening the archive once in the
 * constructor and closing it in the destructor. entries() walks the central directory and records
 * for each entry its directory position and, through a raw open, the bytes it spans. readInto()
 * returns to an entry by that position, inflates it in chunks under size, start-byte and budget
 * checks, and compares its CRC at the end. A damaged directory throws ShotwireError; a failed
 * entry read only returns false.
 */
#include "viewer/ZipInMemory.h"

#include <unzip.h>
#include <zlib.h>

#include <algorithm>
#include <cstring>

#include "util/ShotwireError.h"
#include "viewer/WorkBudget.h"

namespace {

using Source = ZipInMemory::Source;

// The opaque pointer is the Source, so it becomes the stream every other callback receives; the
// file name and mode are not used.
voidpf ZCALLBACK OpenStream(voidpf opaque, const void*, int) {
    return opaque;
}

// Copies at most what remains after the position. Example: 100 bytes, position 90, 32 asked gives
// 10; at the end it gives 0, which minizip takes as end of data.
uLong ZCALLBACK ReadStream(voidpf, voidpf stream, void* buffer, uLong size) {
    auto* s = static_cast<Source*>(stream);
    const qint64 left = std::max<qint64>(0, s->bytes->size() - s->position);
    const qint64 count = std::min<qint64>(left, static_cast<qint64>(size));
    if (count > 0) {
        std::memcpy(buffer, s->bytes->constData() + s->position, static_cast<size_t>(count));
        s->position += count;
    }
    return static_cast<uLong>(count);
}

// The archive is only ever read, so a write reports zero bytes written.
uLong ZCALLBACK WriteStream(voidpf, voidpf, const void*, uLong) {
    return 0;
}

ZPOS64_T ZCALLBACK TellStream(voidpf, voidpf stream) {
    return static_cast<ZPOS64_T>(static_cast<Source*>(stream)->position);
}

// The unsigned offset is checked against the size before it is added, and a refused seek leaves
// the position unchanged. Example: size 1000, position 995, SEEK_CUR by 10 gives 1005 and is
// refused.
long ZCALLBACK SeekStream(voidpf, voidpf stream, ZPOS64_T offset, int origin) {
    auto* s = static_cast<Source*>(stream);
    const qint64 size = s->bytes->size();
    if (offset > static_cast<ZPOS64_T>(size)) {
        return -1;
    }
    qint64 target = static_cast<qint64>(offset);
    if (origin == ZLIB_FILEFUNC_SEEK_CUR) {
        target += s->position;
    } else if (origin == ZLIB_FILEFUNC_SEEK_END) {
        target += size;
    }
    if (target < 0 || target > size) {
        return -1;
    }
    s->position = target;
    return 0;
}

// The bytes belong to this object, so there is nothing to close or report.
int ZCALLBACK CloseStream(voidpf, voidpf) {
    return 0;
}

int ZCALLBACK StreamError(voidpf, voidpf) {
    return 0;
}

// Names carry UTF-8 when the entry says so (general-purpose flag bit 11), else the old DOS
// code page, of which Latin-1 keeps the ASCII part.
QString EntryName(const QByteArray& raw, uLong flags) {
    constexpr uLong kUtf8Flag = 1u << 11;
    return (flags & kUtf8Flag) ? QString::fromUtf8(raw) : QString::fromLatin1(raw);
}

QString DamagedText() {
    return QStringLiteral("The archive cannot be read: it is not a zip file or it is damaged.");
}

}  // namespace

// m_archive is a member copy and m_source points at it, which is why instances cannot be copied;
// the "memory" name only reaches OpenStream, which ignores it.
ZipInMemory::ZipInMemory(const QByteArray& archive) : m_archive(archive) {
    m_source.bytes = &m_archive;
    zlib_filefunc64_def io{};
    io.zopen64_file = OpenStream;
    io.zread_file = ReadStream;
    io.zwrite_file = WriteStream;
    io.ztell64_file = TellStream;
    io.zseek64_file = SeekStream;
    io.zclose_file = CloseStream;
    io.zerror_file = StreamError;
    io.opaque = &m_source;
    m_handle = unzOpen2_64("memory", &io);
    if (!m_handle) {
        throw ShotwireError(DamagedText());
    }
}

ZipInMemory::~ZipInMemory() {
    unzClose(m_handle);
}

QList<ZipInMemory::Entry> ZipInMemory::entries() {
    QList<Entry> list;
    // Any status other than end of list after the walk means the directory is damaged, and the
    // partial list is thrown away with the error.
    int result = unzGoToFirstFile(m_handle);
    while (result == UNZ_OK) {
        list << currentEntry();
        result = unzGoToNextFile(m_handle);
    }
    if (result != UNZ_END_OF_LIST_OF_FILE) {
        throw ShotwireError(DamagedText());
    }
    return list;
}

ZipInMemory::Entry ZipInMemory::currentEntry() {
    unz_file_info64 info{};
    // Names longer than the 1024-byte buffer are cut to 1024 bytes. Example: a declared name size
    // of 12 keeps 12 bytes, one of 3000 keeps 1024.
    QByteArray name(1024, Qt::Uninitialized);
    if (unzGetCurrentFileInfo64(m_handle, &info, name.data(), static_cast<uLong>(name.size()),
                                nullptr, 0, nullptr, 0) != UNZ_OK) {
        throw ShotwireError(DamagedText());
    }
    name.truncate(static_cast<qsizetype>(std::min<ZPOS64_T>(info.size_filename, name.size())));
    unz64_file_pos position{};
    // This directory position is what readInto() later gives unzGoToFilePos64 to come back to the
    // entry without walking the directory again.
    if (unzGetFilePos64(m_handle, &position) != UNZ_OK) {
        throw ShotwireError(DamagedText());
    }
    Entry entry;
    entry.name = EntryName(name, info.flag);
    entry.directoryOffset = position.pos_in_zip_directory;
    entry.number = position.num_of_file;
    entry.declaredSize = info.uncompressed_size;
    entry.crc = static_cast<quint32>(info.crc);
    // Bit 0 of the general-purpose flag marks an encrypted entry.
    entry.encrypted = (info.flag & 1u) != 0;
    locateCurrent(entry, info.compressed_size, info.size_filename);
    return entry;
}

// Opened raw, the entry's local header is read and checked but nothing is inflated; an entry
// whose header does not open stays unlocated and fails when it is read.
void ZipInMemory::locateCurrent(Entry& entry, quint64 compressedSize, quint64 nameSize) {
    constexpr quint64 kLocalHeaderBytes = 30;
    // The last argument opens the entry raw, so only its local header is parsed.
    if (unzOpenCurrentFile2(m_handle, nullptr, nullptr, 1) != UNZ_OK) {
        return;
    }
    const quint64 data = unzGetCurrentFileZStreamPos64(m_handle);
    const int extra = unzGetLocalExtrafield(m_handle, nullptr, 0);
    unzCloseCurrentFile(m_handle);
    // A local header is 30 fixed bytes, then the name and the extra field. Example: data at 1044,
    // a 10-byte name and a 4-byte extra field give a header of 44 bytes, spanStart 1000 and
    // spanEnd 1044 plus the compressed size.
    const quint64 header = kLocalHeaderBytes + nameSize + static_cast<quint64>(std::max(0, extra));
    // A negative extra length is minizip's error, and data before the header's size would wrap the
    // unsigned subtraction.
    if (extra < 0 || data < header) {
        return;
    }
    entry.located = true;
    entry.spanStart = data - header;
    entry.spanEnd = data + compressedSize;
}

std::optional<QByteArray> ZipInMemory::read(const Entry& entry, const QByteArray& requiredStart) {
    QByteArray bytes;
    if (!readInto(entry, bytes, requiredStart)) {
        return std::nullopt;
    }
    return bytes;
}

bool ZipInMemory::readInto(const Entry& entry, QByteArray& bytes, const QByteArray& requiredStart,
                           WorkBudget* budget) {
    // Refused before anything is inflated: encrypted, larger than the limit, or too short to hold
    // the required start.
    if (entry.encrypted || entry.declaredSize > static_cast<quint64>(kMaxEntryBytes) ||
        entry.declaredSize < static_cast<quint64>(requiredStart.size())) {
        return false;
    }
    unz64_file_pos position{entry.directoryOffset, entry.number};
    if (unzGoToFilePos64(m_handle, &position) != UNZ_OK || unzOpenCurrentFile(m_handle) != UNZ_OK) {
        return false;
    }
    const bool complete = readCurrent(bytes, entry.declaredSize, requiredStart, budget);
    // The entry is closed even when reading failed, so the handle is never left with an entry open
    // for the next read.
    const int closed = unzCloseCurrentFile(m_handle);
    if (!complete || closed != UNZ_OK) {
        return false;
    }
    // The CRC covers exactly the declared-size bytes read, which readCurrent() ensured are all
    // there were.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()),
                            static_cast<uInt>(bytes.size()));
    if (static_cast<quint32>(crc) != entry.crc) {
        return false;
    }
    return true;
}

// Reads the open entry: exactly the declared size, no byte more, starting as required.
bool ZipInMemory::readCurrent(QByteArray& out, quint64 expected, const QByteArray& requiredStart,
                              WorkBudget* budget) {
    // Resizing to the declared size reuses the capacity a caller's buffer kept from earlier
    // entries.
    out.resize(static_cast<qsizetype>(expected));
    qsizetype done = 0;
    constexpr qsizetype kChunk = 256 * 1024;
    while (done < out.size()) {
        // Reading in 256 KiB chunks lets the budget refuse, and the read stop, long before a large
        // entry is done.
        const qsizetype want = std::min(kChunk, out.size() - done);
        const int got =
            unzReadCurrentFile(m_handle, out.data() + done, static_cast<unsigned>(want));
        // A count of 0 means the data ended before the declared size; a negative count is an
        // error.
        if (got <= 0 || (budget && !budget->take(got))) {
            return false;
        }
        done += got;
        // The start is checked once, on the chunk in which done first reaches its length. Example:
        // a 3-byte start read as 2 bytes then 5 is checked when done goes from 2 to 7.
        if (done >= requiredStart.size() && done - got < requiredStart.size() &&
            !out.startsWith(requiredStart)) {
            return false;
        }
    }
    // An entry that has more to give than it declared is not the entry its header describes.
    char extra = 0;
    // A further read returns 0 only at the true end of the entry's data.
    return unzReadCurrentFile(m_handle, &extra, 1) == 0;
}
