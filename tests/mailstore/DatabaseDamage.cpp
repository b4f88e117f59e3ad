/*
 * Damages SQLite database files in place for tests, by writing bytes at given offsets, reading the
 * page size from the header, and rewriting the header's page count.
 */
#include "DatabaseDamage.h"

#include <gtest/gtest.h>
#include <QFile>

#include "common/TestBytes.h"

namespace {

// Because this helper returns void, a failed ASSERT here ends only the helper; the calling test
// goes on.
void writeAt(const QString& file, qint64 offset, const QByteArray& bytes) {
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.seek(offset));
    ASSERT_EQ(f.write(bytes), bytes.size());
}

// A read past the end returns fewer bytes than asked for.
QByteArray readAt(const QString& file, qint64 offset, qint64 count) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(offset);
    return f.read(count);
}

}  // namespace

void overwriteBytes(const QString& file, qint64 offset, qint64 count, char value) {
    writeAt(file, offset, QByteArray(count, value));
}

void writeNoise(const QString& file, qint64 offset, qint64 count, int seed) {
    writeAt(file, offset, TestBytes::pattern(static_cast<int>(count), seed));
}

qint64 pageSizeOf(const QString& file) {
    // Two big-endian bytes at offset 16; 1 stands for 65536.
    const QByteArray two = readAt(file, 16, 2);
    // Reads the two bytes as a big-endian number; for example 0x10 0x00 gives 4096.
    const qint64 size = (static_cast<quint8>(two[0]) << 8) | static_cast<quint8>(two[1]);
    return size == 1 ? 65536 : size;
}

// Writes the page count big-endian at offset 28, rounding down; for example a 10000-byte file with
// 4096-byte pages claims 2 pages.
void claimWholePages(const QString& file) {
    const qint64 pages = QFile(file).size() / pageSizeOf(file);
    QByteArray count(4, '\0');
    for (int i = 0; i < 4; ++i) {
        count[3 - i] = static_cast<char>((pages >> (8 * i)) & 0xFF);
    }
    writeAt(file, 28, count);
}
