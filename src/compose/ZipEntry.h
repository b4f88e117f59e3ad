#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One archive entry already deflated: written to an archive as it is, so the costly
// compression can run on several threads while the archive is written in order.
struct ZipEntry {
    QString name;
    QByteArray deflated;  // raw deflate stream, no zlib header
    quint32 crc = 0;
    qint64 size = 0;  // uncompressed
    QDateTime modified;

    // Reads and deflates the file; throws ShotwireError when it cannot be read.
    static ZipEntry fromFile(const QString& path, const QString& name);
    // Deflates bytes at zlib's default level.
    static ZipEntry fromBytes(const QByteArray& bytes, const QString& name,
                              const QDateTime& modified);
};
