/*
 * Tests SalvageCopy, which works on a possibly cut SQLite file. Each header case writes a 100-byte
 * header with a chosen magic, page-size field and claimed page count, then pads it to a given file
 * size. It then checks what fitPageCount returns, the count left in the header and that the file
 * size did not change. The last test checks that the copy sits beside the original with a
 * ".salvage" suffix, that only the copy's header is lowered, and that the copy is gone once the
 * SalvageCopy object is destroyed.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "common/TempDir.h"
#include "mailstore/SalvageCopy.h"

namespace {

struct HeaderCase {
    const char* name;
    QByteArray magic;
    quint16 pageSizeField;
    quint32 claimed;
    qint64 fileSize;
    quint32 expected;
};

// Writes the low bytes of value most significant first, as the SQLite header stores its fields;
// for example, 4096 in 2 bytes gives 0x10 then 0x00.
QByteArray bigEndian(quint64 value, int bytes) {
    QByteArray out(bytes, '\0');
    for (int i = 0; i < bytes; ++i) {
        out[bytes - 1 - i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    }
    return out;
}

// Reads the big-endian page count that the SQLite header keeps at offset 28.
quint32 claimedPages(const QString& file) {
    QFile f(file);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    f.seek(28);
    const QByteArray four = f.read(4);
    quint32 value = 0;
    for (char c : four) {
        value = (value << 8) | static_cast<quint8>(c);
    }
    return value;
}

const QByteArray kMagic("SQLite format 3\0", 16);

class FitPageCount : public ::testing::TestWithParam<HeaderCase> {};

TEST_P(FitPageCount, ClaimsNoMoreThanTheWholePagesOfTheFile) {
    const HeaderCase c = GetParam();
    // The magic is padded with zeros to the 100-byte header; the page size goes at offset 16 and
    // the page count at offset 28.
    QByteArray header = c.magic + QByteArray(100 - c.magic.size(), '\0');
    header.replace(16, 2, bigEndian(c.pageSizeField, 2));
    header.replace(28, 4, bigEndian(c.claimed, 4));
    TempDir dir;
    const QString file = dir.file(QStringLiteral("cut.db"));
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The body is filled up to fileSize, so the file may end partway through a page.
    out.write(header + QByteArray(c.fileSize - header.size(), '\x11'));
    out.close();

    // The return is true only when the count was changed. In cut_mid_page, 4096-byte pages and
    // 5*4096+100 bytes hold 5 whole pages, fewer than the claimed 10, so 5 is written.
    // claims_fewer keeps 2 because the count is never raised, and the not-SQLite and
    // non-power-of-two cases keep their claim.
    EXPECT_EQ(SalvageCopy::fitPageCount(file), c.expected != c.claimed);
    EXPECT_EQ(claimedPages(file), c.expected);
    EXPECT_EQ(QFile(file).size(), c.fileSize);
}

INSTANTIATE_TEST_SUITE_P(
    Headers, FitPageCount,
    ::testing::Values(HeaderCase{"cut_mid_page", kMagic, 4096, 10, 5 * 4096 + 100, 5},
                      HeaderCase{"cut_on_a_page", kMagic, 1024, 300, 7 * 1024, 7},
                      HeaderCase{"size_field_1_is_65536", kMagic, 1, 4, 2 * 65536 + 5, 2},
                      HeaderCase{"whole_file", kMagic, 4096, 3, 3 * 4096, 3},
                      HeaderCase{"claims_fewer", kMagic, 4096, 2, 6 * 4096, 2},
                      HeaderCase{"not_sqlite", QByteArray("SQLite format 2", 16), 4096, 10, 4096,
                                 10},
                      HeaderCase{"page_size_not_a_power_of_two", kMagic, 1000, 10, 3000, 10}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(SalvageCopyTest, CopiesBesideTheOriginalFixesOnlyTheCopyAndRemovesItAfterwards) {
    TempDir dir;
    const QString original = dir.file(QStringLiteral("Shotwire.db"));
    QByteArray header = kMagic + QByteArray(84, '\0');
    header.replace(16, 2, bigEndian(4096, 2));
    header.replace(28, 4, bigEndian(9, 4));
    // The header claims 9 pages of 4096 bytes, but the file holds only the header plus 3*4096-100
    // bytes, which is 3 whole pages.
    const QByteArray bytes = header + QByteArray(3 * 4096 - 100, '\x22');
    QFile out(original);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(bytes);
    out.close();
    QString copyPath;
    {
        const SalvageCopy copy(original);
        copyPath = copy.path();
        EXPECT_EQ(copyPath, original + QStringLiteral(".salvage"));
        EXPECT_EQ(claimedPages(copyPath), 3u);
    }
    EXPECT_FALSE(QFile::exists(copyPath));
    QFile in(original);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    // The original must match its bytes exactly, including its claim of 9 pages.
    EXPECT_TRUE(in.readAll() == bytes);
}

}  // namespace
