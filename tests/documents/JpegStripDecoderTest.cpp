#include <gtest/gtest.h>
#include <turbojpeg.h>

#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include "documents/DamagedDocumentError.h"
#include "documents/JpegCodec.h"
#include "documents/JpegStripDecoder.h"
#include "documents/JpegStripEncoder.h"

namespace {

// Colour that changes from row to row, so the smoothing of the colour between rows shows at
// every place the decoder could split the picture.
QImage StripedPicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    QRandomGenerator random(815);
    for (int y = 0; y < height; ++y) {
        auto* row = reinterpret_cast<QRgb*>(picture.scanLine(y));
        for (int x = 0; x < width; ++x) {
            row[x] = qRgb((y * 37) & 0xFF, (x * 5 + static_cast<int>(random.bounded(60))) & 0xFF,
                          (y % 2) * 255);
        }
    }
    QPainter painter(&picture);
    painter.drawText(5, 20, QStringLiteral("File Edit View Help"));
    return picture;
}

// TurboJPEG's decode of the whole stream in one go.
QImage WholeDecode(const QByteArray& jpeg, QSize size) {
    QImage picture(size, QImage::Format_RGB32);
    tjhandle handle = tjInitDecompress();
    const int result =
        tjDecompress2(handle, reinterpret_cast<const unsigned char*>(jpeg.constData()),
                      static_cast<unsigned long>(jpeg.size()), picture.bits(), size.width(),
                      static_cast<int>(picture.bytesPerLine()), size.height(), TJPF_BGRX, 0);
    tjDestroy(handle);
    EXPECT_EQ(result, 0);
    return picture;
}

}  // namespace

TEST(JpegStripDecoder, GivesThePixelsOfOneDecodeOfTheWholeStream) {
    // Heights around the smallest that is split, odd widths, 1080p.
    for (const QSize size :
         {QSize(100, 384), QSize(333, 517), QSize(61, 1000), QSize(1920, 1080)}) {
        SCOPED_TRACE(QStringLiteral("%1 x %2").arg(size.width()).arg(size.height()).toStdString());
        const QImage source = StripedPicture(size.width(), size.height());
        JpegStripEncoder encoder;
        const QByteArray jpeg = encoder.encodeToBytes(source, 75);
        QImage picture(size, QImage::Format_RGB32);
        picture.fill(Qt::magenta);
        ASSERT_TRUE(JpegStripDecoder::decode(jpeg, picture));
        const QImage expected = WholeDecode(jpeg, size);
        for (int y = 0; y < size.height(); ++y) {
            ASSERT_EQ(std::memcmp(picture.constScanLine(y), expected.constScanLine(y),
                                  static_cast<size_t>(size.width()) * 4),
                      0)
                << "row " << y;
        }
    }
}

TEST(JpegStripDecoder, LeavesStreamsItCannotSplitToTheCaller) {
    const QImage source = StripedPicture(200, 600);
    QImage picture(source.size(), QImage::Format_RGB32);
    // TurboJPEG's own stream has no restart markers; a small picture is not worth two parts.
    EXPECT_FALSE(JpegStripDecoder::decode(JpegCodec::Encode(source, 75), picture));
    JpegStripEncoder encoder;
    QImage small(200, 250, QImage::Format_RGB32);
    EXPECT_FALSE(
        JpegStripDecoder::decode(encoder.encodeToBytes(source.copy(0, 0, 200, 250), 75), small));
    // Such streams still decode, whole.
    EXPECT_EQ(JpegCodec::decode(JpegCodec::Encode(source, 75)).size(), source.size());
}

TEST(JpegStripDecoder, DataCutShortInEitherHalfIsDamage) {
    const QImage source = StripedPicture(400, 1000);
    JpegStripEncoder encoder;
    const QByteArray jpeg = encoder.encodeToBytes(source, 75);
    for (const double kept : {0.3, 0.8, 0.999}) {
        SCOPED_TRACE(kept);
        const QByteArray cut = jpeg.left(static_cast<qsizetype>(jpeg.size() * kept));
        EXPECT_THROW(JpegCodec::decode(cut), DamagedDocumentError);
    }
    // A byte of the lower half's data overwritten by a marker the stream cannot hold there.
    QByteArray spoiled = jpeg;
    spoiled[spoiled.size() * 3 / 4] = '\xFF';
    spoiled[spoiled.size() * 3 / 4 + 1] = '\xC4';
    EXPECT_THROW(JpegCodec::decode(spoiled), DamagedDocumentError);
}
