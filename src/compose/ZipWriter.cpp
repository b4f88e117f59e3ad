/*
 * Writes zip entries through minizip, storing data that is already deflated or copied raw from
 * another zip, so nothing is compressed here. Each entry gets the UTF-8 name flag, a Unix origin
 * with regular-file permissions and its modified time in local time. Start::AfterExistingFile
 * appends the archive behind the bytes already in the file. close finishes the archive; the
 * destructor closes only a handle that close has not taken.
 */
#include "compose/ZipWriter.h"

#include <minizip/unzip.h>
#include <minizip/zip.h>

#include <QFile>
#include <memory>

#include "util/ShotwireError.h"

namespace {

// Made by a Unix zip of version 2.0, so unzip applies the permissions of external_fa.
constexpr uLong kMadeOnUnix = (3u << 8) | 20u;

zip_fileinfo fileInfo(const QDateTime& modified) {
    zip_fileinfo info{};
    // An invalid time falls back to the current time, so every entry gets a date.
    const QDateTime local =
        modified.isValid() ? modified.toLocalTime() : QDateTime::currentDateTime();
    const QDate d = local.date();
    const QTime t = local.time();
    info.tmz_date.tm_year = uInt(d.year());
    // tm_mon counts from 0, so March (3) is stored as 2; addEntriesOf adds the 1 back when
    // copying.
    info.tmz_date.tm_mon = uInt(d.month() - 1);
    info.tmz_date.tm_mday = uInt(d.day());
    info.tmz_date.tm_hour = uInt(t.hour());
    info.tmz_date.tm_min = uInt(t.minute());
    info.tmz_date.tm_sec = uInt(t.second());
    info.external_fa = 0100644u << 16;  // a regular rw-r--r-- file for unzip on Unix
    return info;
}

ShotwireError archiveError(const QString& path) {
    return ShotwireError(QStringLiteral("Cannot write the archive %1.").arg(path));
}

struct UnzipCloser {
    void operator()(void* file) const { unzClose(file); }
};

}  // namespace

ZipWriter::ZipWriter(const QString& path, Start start) : m_path(path) {
    const QByteArray name = QFile::encodeName(path);
    m_zip = zipOpen64(name.constData(),
                      start == Start::Empty ? APPEND_STATUS_CREATE : APPEND_STATUS_CREATEAFTER);
    if (!m_zip) {
        throw archiveError(path);
    }
}

ZipWriter::~ZipWriter() {
    if (m_zip) {
        zipClose(m_zip, nullptr);
    }
}

void ZipWriter::add(const ZipEntry& entry) {
    addRaw(entry.name, entry.deflated, Z_DEFLATED, ZipEntry::kLevel, entry.crc, entry.size,
           entry.modified);
}

void ZipWriter::addRaw(const QString& name, const QByteArray& data, int method, int level,
                       quint32 crc, qint64 size, const QDateTime& modified) {
    const zip_fileinfo info = fileInfo(modified);
    const QByteArray entryName = name.toUtf8();
    // Bit 11: the name is UTF-8, so accented document names reach the recipient intact.
    const uLong flags = 1u << 11;
    // Sizes of 0xFFFFFFFF bytes or more do not fit the classic 32-bit size field, so such entries
    // are written as zip64.
    const int zip64 = size >= 0xFFFFFFFFLL ? 1 : 0;
    // The 1 after the level selects raw mode, so the bytes are written as given.
    // zipCloseFileInZipRaw64 then records the uncompressed size and CRC computed by the caller,
    // because minizip never sees the original data.
    if (zipOpenNewFileInZip4_64(m_zip, entryName.constData(), &info, nullptr, 0, nullptr, 0,
                                nullptr, method, level, 1, -MAX_WBITS, DEF_MEM_LEVEL,
                                Z_DEFAULT_STRATEGY, nullptr, 0, kMadeOnUnix, flags,
                                zip64) != ZIP_OK ||
        zipWriteInFileInZip(m_zip, data.constData(), unsigned(data.size())) != ZIP_OK ||
        zipCloseFileInZipRaw64(m_zip, ZPOS64_T(size), uLong(crc)) != ZIP_OK) {
        throw archiveError(m_path);
    }
}

void ZipWriter::addEntriesOf(const QString& zipPath) {
    const QByteArray source = QFile::encodeName(zipPath);
    std::unique_ptr<void, UnzipCloser> zip(unzOpen64(source.constData()));
    if (!zip) {
        throw ShotwireError(QStringLiteral("Cannot read the archive %1.").arg(zipPath));
    }
    for (int at = unzGoToFirstFile(zip.get()); at == UNZ_OK; at = unzGoToNextFile(zip.get())) {
        unz_file_info64 info{};
        char name[1024];
        int method = 0;
        int level = 0;
        if (unzGetCurrentFileInfo64(zip.get(), &info, name, sizeof name, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzOpenCurrentFile2(zip.get(), &method, &level, 1) != UNZ_OK) {
            throw ShotwireError(QStringLiteral("Cannot read the archive %1.").arg(zipPath));
        }
        QByteArray data(qsizetype(info.compressed_size), Qt::Uninitialized);
        const int read = unzReadCurrentFile(zip.get(), data.data(), unsigned(data.size()));
        // Closed before the length check, so a short read never leaves the entry open when the
        // error is thrown.
        unzCloseCurrentFile(zip.get());
        if (read != data.size()) {
            throw ShotwireError(QStringLiteral("Cannot read the archive %1.").arg(zipPath));
        }
        const QDateTime modified(QDate(int(info.tmu_date.tm_year), int(info.tmu_date.tm_mon) + 1,
                                       int(info.tmu_date.tm_mday)),
                                 QTime(int(info.tmu_date.tm_hour), int(info.tmu_date.tm_min),
                                       int(info.tmu_date.tm_sec)));
        addRaw(QString::fromUtf8(name), data, method, level, quint32(info.crc),
               qint64(info.uncompressed_size), modified);
    }
}

void ZipWriter::close() {
    // m_zip is cleared first, so if zipClose fails the destructor does not close the same handle
    // again.
    void* zip = std::exchange(m_zip, nullptr);
    if (zipClose(zip, nullptr) != ZIP_OK) {
        throw archiveError(m_path);
    }
}
