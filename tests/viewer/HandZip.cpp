/*
 * Writes zip archives byte by byte for the viewer tests. deflate gives raw deflated data with its
 * CRC-32 and size. addLocal appends a local header and that data to m_locals and returns where the
 * header starts. addRecord appends a central directory record to m_directory pointing at whatever
 * offset it is given, so several records can name one local entry. finish joins the locals and the
 * directory and adds the end record, so every addLocal and addRecord has to come before it.
 */
#include "HandZip.h"

#include <gtest/gtest.h>
#include <zlib.h>

namespace {

// Writes the low byte first; bits above 16 are dropped.
void Put16(QByteArray& out, quint32 value) {
    out.append(static_cast<char>(value & 0xFF));
    out.append(static_cast<char>((value >> 8) & 0xFF));
}

// Splits the value into two halves and writes the low half first, so all four bytes come out
// little-endian.
void Put32(QByteArray& out, quint32 value) {
    Put16(out, value & 0xFFFF);
    Put16(out, value >> 16);
}

// Version, flags, method 8 (deflate), a fixed DOS time and date, CRC and sizes: the part
// local headers and directory records share.
void PutCommon(QByteArray& out, const HandZip::Content& content) {
    Put16(out, 20);
    // With no flag bits set, no data descriptor follows the data, so the CRC and sizes written
    // here are the only ones.
    Put16(out, 0);
    Put16(out, 8);
    Put16(out, 0);
    Put16(out, 0x21);
    Put32(out, content.crc);
    // The deflated size comes before the original size, in both kinds of header.
    Put32(out, static_cast<quint32>(content.deflated.size()));
    Put32(out, content.size);
}

}  // namespace

HandZip::Content HandZip::deflate(const QByteArray& bytes) {
    z_stream stream{};
    // Level 9 with windowBits -15 gives raw deflate with no zlib header or trailer, which is what
    // a zip entry holds.
    EXPECT_EQ(deflateInit2(&stream, 9, Z_DEFLATED, -15, 8, Z_DEFAULT_STRATEGY), Z_OK);
    // deflateBound is an upper bound for the whole output, so one Z_FINISH call below can finish
    // the stream.
    QByteArray out(static_cast<qsizetype>(deflateBound(&stream, static_cast<uLong>(bytes.size()))),
                   Qt::Uninitialized);
    stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.constData()));
    stream.avail_in = static_cast<uInt>(bytes.size());
    stream.next_out = reinterpret_cast<Bytef*>(out.data());
    stream.avail_out = static_cast<uInt>(out.size());
    // A single call must end the stream, and the buffer is then cut to the bytes actually written.
    EXPECT_EQ(::deflate(&stream, Z_FINISH), Z_STREAM_END);
    out.truncate(static_cast<qsizetype>(stream.total_out));
    deflateEnd(&stream);
    // The CRC covers the original bytes, not the deflated ones.
    const uLong crc = crc32(0L, reinterpret_cast<const Bytef*>(bytes.constData()),
                            static_cast<uInt>(bytes.size()));
    return {out, static_cast<quint32>(crc), static_cast<quint32>(bytes.size())};
}

quint32 HandZip::addLocal(const QByteArray& name, const Content& content) {
    // The length of m_locals before appending is also the header's offset in the finished archive,
    // because finish puts the locals first.
    const auto offset = static_cast<quint32>(m_locals.size());
    m_locals.append("PK\x03\x04", 4);
    PutCommon(m_locals, content);
    // Name length, then an extra field length of 0.
    Put16(m_locals, static_cast<quint32>(name.size()));
    Put16(m_locals, 0);
    m_locals.append(name);
    m_locals.append(content.deflated);
    return offset;
}

void HandZip::addRecord(const QByteArray& name, const Content& content, quint32 offset) {
    m_directory.append("PK\x01\x02", 4);
    Put16(m_directory, 20);  // made by
    PutCommon(m_directory, content);
    Put16(m_directory, static_cast<quint32>(name.size()));
    Put16(m_directory, 0);  // extra field
    Put16(m_directory, 0);  // comment
    Put16(m_directory, 0);  // disk
    Put16(m_directory, 0);  // internal attributes
    Put32(m_directory, 0);  // external attributes
    // The offset is stored as given and not checked, so a record may name a header already named
    // or point anywhere.
    Put32(m_directory, offset);
    m_directory.append(name);
    // This count is 16 bits and goes into the end record.
    ++m_records;
}

QByteArray HandZip::finish() const {
    // The directory starts right after the last local entry.
    QByteArray out = m_locals + m_directory;
    out.append("PK\x05\x06", 4);
    // Disk numbers, both 0 for a single-part archive.
    Put16(out, 0);
    Put16(out, 0);
    // Records on this disk and records in total, the same for one disk.
    Put16(out, m_records);
    Put16(out, m_records);
    Put32(out, static_cast<quint32>(m_directory.size()));
    // The directory's offset equals the length of the locals, since it follows them directly.
    Put32(out, static_cast<quint32>(m_locals.size()));
    // Comment length 0, so the archive ends here.
    Put16(out, 0);
    return out;
}
