#include <gtest/gtest.h>

// jpeglib.h needs FILE and size_t declared first.
#include <jpeglib.h>
#include <cstdio>
#include <cstdlib>

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>

#include "common/TempDir.h"
#include "documents/ImageDocument.h"
#include "documents/JpegCodec.h"
#include "documents/JpegStripEncoder.h"
#include "documents/SwCodec.h"

namespace {

// Text-like edges and noise, so every block row codes differently.
QImage BusyPicture(int width, int height, QImage::Format format = QImage::Format_RGB32) {
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(4711);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            const int base = ((x / 7) * 40 + (y / 5) * 25) & 0xFF;
            row[x] =
                qRgb(base, (base + static_cast<int>(random.bounded(90))) & 0xFF, (x * y) & 0xFF);
        }
    }
    QPainter painter(&picture);
    painter.setPen(Qt::black);
    painter.drawText(5, 20, QStringLiteral("File Edit View Help"));
    painter.end();
    return format == QImage::Format_RGB32 ? picture : picture.convertToFormat(format);
}

// The same settings coded in one piece by libjpeg itself: one baseline stream with a restart
// marker after every row of blocks.
QByteArray OnePieceJpeg(const QImage& source, int quality) {
    const QImage picture = source.convertToFormat(QImage::Format_RGB888);
    jpeg_compress_struct info{};
    jpeg_error_mgr error{};
    info.err = jpeg_std_error(&error);
    jpeg_create_compress(&info);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &out, &size);
    info.image_width = static_cast<JDIMENSION>(picture.width());
    info.image_height = static_cast<JDIMENSION>(picture.height());
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, quality, TRUE);
    info.dct_method = JDCT_IFAST;
    info.restart_in_rows = 1;
    jpeg_start_compress(&info, TRUE);
    while (info.next_scanline < info.image_height) {
        JSAMPROW row =
            const_cast<JSAMPROW>(picture.constScanLine(static_cast<int>(info.next_scanline)));
        jpeg_write_scanlines(&info, &row, 1);
    }
    jpeg_finish_compress(&info);
    jpeg_destroy_compress(&info);
    QByteArray bytes(reinterpret_cast<const char*>(out), static_cast<qsizetype>(size));
    std::free(out);
    return bytes;
}

// djpeg's reading of a JPEG file as a binary PPM, or the error text.
QByteArray Djpeg(const QString& path) {
    QProcess process;
    process.start(QStandardPaths::findExecutable(QStringLiteral("djpeg")),
                  {QStringLiteral("-ppm"), path});
    process.waitForFinished(30000);
    return process.exitCode() == 0 && process.readAllStandardError().isEmpty()
               ? process.readAllStandardOutput()
               : QByteArray("djpeg failed");
}

QImage FromPpm(const QByteArray& ppm) {
    QImage picture;
    picture.loadFromData(ppm, "PPM");
    return picture.convertToFormat(QImage::Format_RGB32);
}

void WriteFile(const QString& path, QByteArrayView bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.data(), bytes.size());
}

}  // namespace

TEST(JpegStripEncoder, StripsJoinIntoTheStreamLibjpegCodesInOnePiece) {
    const struct {
        int width;
        int height;
        int strips;
        int quality;
    } cases[] = {
        {1920, 1080, 2, 50},  // two strips, the last with a partial row of blocks
        {640, 480, 2, 50},   {333, 517, 3, 75},  // odd sizes, three strips
        {300, 129, 2, 50},                       // one row past a strip boundary
        {200, 127, 2, 50},                       // too short to split
        {64, 256, 2, 100},                       // two whole strips exactly
        {17, 3000, 4, 10},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height) + " in " +
                     std::to_string(c.strips));
        const QImage picture = BusyPicture(c.width, c.height);
        JpegStripEncoder encoder(c.strips);
        const QByteArray joined = encoder.encodeToBytes(picture, c.quality);
        EXPECT_EQ(joined, OnePieceJpeg(picture, c.quality));
        EXPECT_EQ(encoder.size(), joined.size());
    }
}

TEST(JpegStripEncoder, AnEncoderReadiedForOneSizeStillCodesEverySizeAsLibjpegDoes) {
    JpegStripEncoder encoder(3);
    encoder.prepare(QSize(1920, 1080));
    // The readied size, smaller ones with fewer strips, and one larger than the buffers made.
    for (const QSize size :
         {QSize(1920, 1080), QSize(300, 129), QSize(64, 100), QSize(2000, 1200)}) {
        SCOPED_TRACE(std::to_string(size.width()) + "x" + std::to_string(size.height()));
        const QImage picture = BusyPicture(size.width(), size.height());
        EXPECT_EQ(encoder.encodeToBytes(picture, 50), OnePieceJpeg(picture, 50));
    }
}

TEST(JpegStripEncoder, EveryPixelLayoutCodesAsItsRgbPicture) {
    const QImage picture = BusyPicture(300, 260);
    const QByteArray expected = OnePieceJpeg(picture, 50);
    JpegStripEncoder encoder(2);
    for (QImage::Format format :
         {QImage::Format_RGB32, QImage::Format_ARGB32_Premultiplied, QImage::Format_RGBX8888,
          QImage::Format_RGB888, QImage::Format_BGR888, QImage::Format_RGB16}) {
        SCOPED_TRACE(format);
        const QImage converted = picture.convertToFormat(format);
        // RGB16 loses bits, so it is compared with its own RGB picture.
        EXPECT_EQ(encoder.encodeToBytes(converted, 50),
                  format == QImage::Format_RGB16 ? OnePieceJpeg(converted, 50) : expected);
    }
}

TEST(JpegStripEncoder, DjpegAndTheReaderDecodeTheSamePixelsAsFromAPlainEncode) {
    if (QStandardPaths::findExecutable(QStringLiteral("djpeg")).isEmpty()) {
        GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    }
    TempDir temp;
    const QImage picture = BusyPicture(1000, 700);
    // A grab's document, written the way the hot key writes it.
    const QString document = temp.file(QStringLiteral("screen01.sw"));
    ImageDocument::WriteCaptureDocument(document, picture, 50);
    QFile file(document);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const SwCodec::Content content = SwCodec::Parse(bytes);
    EXPECT_TRUE(content.Comments.empty());
    const QString split = temp.file(QStringLiteral("split.jpg"));
    WriteFile(split, content.Jpeg);
    // The same pixels coded without restart markers, by TurboJPEG in one piece.
    const QString plain = temp.file(QStringLiteral("plain.jpg"));
    WriteFile(plain, JpegCodec::Encode(picture, 50));

    const QByteArray splitPpm = Djpeg(split);
    ASSERT_TRUE(splitPpm.startsWith("P6\n1000 700\n255\n")) << splitPpm.left(40).toStdString();
    EXPECT_EQ(splitPpm, Djpeg(plain));
    // The program's own reader sees what djpeg sees.
    EXPECT_EQ(JpegCodec::decode(content.Jpeg), FromPpm(splitPpm));
}
