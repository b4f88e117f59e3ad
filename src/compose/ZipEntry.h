#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// One archive entry already deflated: written to an archive as it is, so the costly
// compression can run on several threads while the archive is written in order.
struct ZipEntry {
    // zlib's fastest level: the entries are JPEGs, which deflate shrinks by well under one
    // percent at any level, so the slower levels would only cost time.
    static constexpr int kLevel = 1;

    QString name;
    QByteArray deflated;  // raw deflate stream, no zlib header
    quint32 crc = 0;
    qint64 size = 0;  // uncompressed
    QDateTime modified;

    // Reads and deflates the file; throws ShotwireError when it cannot be read.
    static ZipEntry fromFile(const QString& path, const QString& name);
    // Deflates bytes at kLevel.
    static ZipEntry fromBytes(const QByteArray& bytes, const QString& name,
                              const QDateTime& modified);
};
