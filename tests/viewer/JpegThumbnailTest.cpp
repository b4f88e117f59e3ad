/*
 * Tests JPEG thumbnails and reading from archives. scaleFor picks the smallest offered scale that
 * keeps a picture at least as wide as the target. decodeScaled's output is compared pixel by pixel
 * with djpeg's at the same scale. saneSize refuses data with no JPEG header, data cut short and
 * frames over the size limit. ZipInMemory::read gives no value for an entry that inflates to more
 * than it declares, and the constructor throws on data that only starts like a zip.
 */
#include <QFile>
#include <QProcess>
#include <cstdlib>

#include "ViewerFixture.h"
#include "util/ShotwireError.h"
#include "viewer/JpegThumbnail.h"
#include "viewer/ZipInMemory.h"

namespace {

// djpeg's own picture of the file at a scale, read from its PPM output.
QImage Djpeg(const QString& path, const QString& scale) {
    // Runs the djpeg program found on the PATH, with -pnm so that a colour picture comes out as
    // PPM.
    QProcess djpeg;
    djpeg.start(QStringLiteral("djpeg"),
                {QStringLiteral("-scale"), scale, QStringLiteral("-pnm"), path});
    // Waits up to 30 seconds; the output is read only after the process has finished.
    EXPECT_TRUE(djpeg.waitForFinished(30000));
    return QImage::fromData(djpeg.readAllStandardOutput(), "PPM");
}

}  // namespace

// The scale comes back as a QSize holding a numerator and a denominator. For 1000 wide, 1/8 gives
// 125, below 177, so 1/4 and 250 are chosen.
TEST(JpegThumbnailScale, SmallestScaleStillAtLeastTheTargetWidth) {
    struct Case {
        int width;
        int target;
        QSize scale;
    };
    const Case cases[] = {
        {3840, 177, {1, 8}},                      // 480 wide
        {1000, 177, {1, 4}},                      // 1/8 would give 125
        {1400, 177, {1, 4}},                      // 350: 3/16 is not offered
        {177, 177, {1, 1}},  {100, 177, {1, 1}},  // never enlarged
    };
    for (const Case& c : cases) {
        EXPECT_EQ(JpegThumbnail::scaleFor(c.width, c.target), c.scale) << c.width;
    }
}

TEST_F(ViewerFixture, ScaledThumbnailMatchesDjpegAtTheSameScale) {
    // At 1/8, a 320 x 240 picture becomes 40 x 30, which matches the target width of 40.
    const QString path = makeFile(QStringLiteral("p.jpg"), jpeg(320, 240, 4));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QImage ours = JpegThumbnail::decodeScaled(bytes, 40);
    // Converted to RGB32 so both pictures read their pixels in the same format.
    const QImage peer = Djpeg(path, QStringLiteral("1/8")).convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(ours.size(), QSize(40, 30));
    ASSERT_EQ(peer.size(), ours.size());
    int worst = 0;
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 40; ++x) {
            const QRgb a = ours.pixel(x, y);
            const QRgb b = peer.pixel(x, y);
            worst = std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b))});
        }
    }
    // Allows a difference of up to 2 in any colour channel of any pixel, for rounding between the
    // two decoders.
    EXPECT_LE(worst, 2);
}

TEST_F(ViewerFixture, HeaderChecksRefuseWhatIsNoSanePicture) {
    const QByteArray good = jpeg(16, 8);
    EXPECT_EQ(JpegThumbnail::saneSize(good), QSize(16, 8));
    EXPECT_FALSE(JpegThumbnail::saneSize(QByteArray("plain text, not a picture")));
    // Two bytes are too short to hold the frame header.
    EXPECT_FALSE(JpegThumbnail::saneSize(good.left(2)));
    QByteArray giant = good;
    // After the SOF0 marker FF C0 come a 2-byte length and a 1-byte precision, so +5 reaches the
    // height and then the width, each 16-bit big-endian.
    const qsizetype sof = giant.indexOf(QByteArray("\xFF\xC0", 2));
    const char size[4] = {0x27, 0x10, 0x27, 0x11};  // 10001 x 10000: just above the limit
    giant.replace(sof + 5, 4, size, 4);
    EXPECT_FALSE(JpegThumbnail::saneSize(giant));
    // A stream cut short decodes to nothing rather than to a picture painted from nothing.
    EXPECT_TRUE(JpegThumbnail::decodeScaled(good.left(good.size() / 2), 8).isNull());
}

TEST_F(ViewerFixture, ArchiveEntriesAreReadOnlyWhenTheyAreWhatTheyDeclare) {
    // 5000 copies of one letter, which deflate to far less than that.
    const QByteArray text(5000, 'x');
    QByteArray zip = zipOf({{QStringLiteral("a.txt"), text}, {QStringLiteral("b.txt"), text}});
    // The second entry says it holds 100 bytes but inflates to 5000.
    const qsizetype second = zip.indexOf(QByteArray("PK\x03\x04", 4), 4);
    // lastIndexOf finds the directory record of the second entry, the last one.
    const qsizetype directory = zip.lastIndexOf(QByteArray("PK\x01\x02", 4));
    const char hundred[4] = {100, 0, 0, 0};
    // Offset 22 in a local header and offset 24 in a directory record both hold the original size,
    // so both say 100 and agree with each other.
    zip.replace(second + 22, 4, hundred, 4);
    zip.replace(directory + 24, 4, hundred, 4);
    ZipInMemory archive(zip);
    const QList<ZipInMemory::Entry> entries = archive.entries();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].name, QStringLiteral("a.txt"));
    // The first entry is untouched and still reads in full, so the failure below belongs to the
    // second entry alone.
    EXPECT_EQ(archive.read(entries[0]), text);
    // Given "y" as a second argument, reading the sound first entry also gives no value.
    EXPECT_FALSE(archive.read(entries[0], QByteArray("y")).has_value());
    EXPECT_FALSE(archive.read(entries[1]).has_value());
    // The data starts with a local header signature but holds no archive, and the constructor
    // throws instead of giving an empty list.
    EXPECT_THROW(ZipInMemory(QByteArray("PK\x03\x04 not really")), ShotwireError);
}
