/*
 * Builds a ZipEntry from a file or from bytes. The whole content is held in memory, its CRC-32 is
 * taken, and it is deflated in a single call into a buffer sized to fit. The result is ready for
 * ZipWriter to store as it is.
 */
#include "compose/ZipEntry.h"

#include <zlib.h>

#include <QFile>
#include <QFileInfo>

#include "util/ShotwireError.h"

ZipEntry ZipEntry::fromFile(const QString& path, const QString& name) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        throw ShotwireError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    const QByteArray bytes = file.readAll();
    // Checked after readAll as well as on open, so a read that fails midway throws instead of
    // packing a short entry.
    if (file.error() != QFileDevice::NoError) {
        throw ShotwireError(QStringLiteral("Cannot read %1: %2").arg(path, file.errorString()));
    }
    return fromBytes(bytes, name, QFileInfo(path).lastModified());
}

ZipEntry ZipEntry::fromBytes(const QByteArray& bytes, const QString& name,
                             const QDateTime& modified) {
    ZipEntry entry;
    entry.name = name;
    entry.size = bytes.size();
    entry.modified = modified;
    const auto* in = reinterpret_cast<const Bytef*>(bytes.constData());
    entry.crc = static_cast<quint32>(crc32(crc32(0L, Z_NULL, 0), in, uInt(bytes.size())));

    z_stream stream{};
    // Negative window bits: a bare deflate stream, which is what a zip entry holds.
    if (deflateInit2(&stream, kLevel, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
        throw ShotwireError(QStringLiteral("The compressor could not start."));
    }
    // deflateBound gives the worst-case output size, so the single Z_FINISH call below has room to
    // end the stream.
    entry.deflated.resize(qsizetype(deflateBound(&stream, uLong(bytes.size()))));
    stream.next_in = const_cast<Bytef*>(in);
    stream.avail_in = uInt(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(entry.deflated.data());
    stream.avail_out = uInt(entry.deflated.size());
    const int result = deflate(&stream, Z_FINISH);
    const uLong written = stream.total_out;
    deflateEnd(&stream);
    if (result != Z_STREAM_END) {
        throw ShotwireError(QStringLiteral("Cannot compress %1.").arg(name));
    }
    // The buffer is cut back to the bytes actually produced.
    entry.deflated.truncate(qsizetype(written));
    return entry;
}
