/*
 * Checks that JpegCodec round-trips pictures within a small pixel error and rejects broken streams
 * with DamagedDocumentError. It also checks that ImageDocument writes and reads .sw documents:
 * JPEG bytes framed by a 4-byte length header and a 4-byte zero trailer, with comment records
 * whose texts, styles and positions survive a round trip. The fixture points TempFolder at a fresh
 * TempDir before each test, because reading a document reserves a picture file name there. The
 * rendering tests check when comments are painted: not on load, but on the first ShownImage call,
 * and then only once.
 */
#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QStandardPaths>
#include <QWidget>

#include "annotate/ImageView.h"
#include "annotate/TImageTab.h"
#include "common/TempDir.h"
#include "documents/DamagedDocumentError.h"
#include "documents/ImageDocument.h"
#include "documents/JpegCodec.h"
#include "documents/SwCodec.h"
#include "util/ColorValue.h"
#include "util/TempFolder.h"

namespace {

// The picture has flat areas and sharp edges (title bar, white panel, text, red block) placed in
// proportion to the size; for 320x200 the red block covers (160, 100) to (240, 150).
QImage ScreenLikePicture(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(QColor(240, 240, 240));
    QPainter painter(&picture);
    painter.fillRect(0, 0, width, 20, QColor(30, 60, 150));
    painter.fillRect(10, 30, width / 2, height / 3, Qt::white);
    painter.setPen(Qt::black);
    painter.drawText(15, 50, QStringLiteral("File Edit View"));
    painter.fillRect(width / 2, height / 2, width / 4, height / 4, QColor(200, 40, 40));
    return picture;
}

// Mean absolute difference per channel; JPEG at quality 50 stays well below 8 on such art.
double MeanDifference(const QImage& a, const QImage& b) {
    // Both pictures are converted so every pixel reads as one QRgb, whatever the source layout;
    // the loop takes its bounds from a, so b must be at least as large.
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    double sum = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col) {
            sum += std::abs(qRed(p[col]) - qRed(q[col])) +
                   std::abs(qGreen(p[col]) - qGreen(q[col])) +
                   std::abs(qBlue(p[col]) - qBlue(q[col]));
        }
    }
    // Divides by three channels times the pixel count; for 200x120 that is 72000, so the result is
    // the average error of one channel value.
    return sum / (3.0 * x.width() * x.height());
}

// A pure red pixel at (x, y) or one of its eight neighbours: a line of width 2 may fall on
// either side of the exact point.
bool RedNear(const QImage& picture, int x, int y) {
    // Callers probe interior points, so all nine positions stay inside the picture.
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            // Only exactly pure red counts, so antialiased edge pixels of the line are ignored.
            if (picture.pixelColor(x + dx, y + dy) == QColor(Qt::red)) {
                return true;
            }
        }
    }
    return false;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    // EXPECT rather than ASSERT because gtest's ASSERT only works in functions returning void; on
    // failure readAll yields an empty array and the caller's size checks fail instead.
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    return file.readAll();
}

void WriteAll(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    // In a void helper a failed ASSERT returns only from WriteAll, so the calling test carries on.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class ImageDocumentTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QString error;
        // TempFolder must be ready before any read, because ReadImageDocument reserves a picture
        // name inside the temporary folder.
        ASSERT_TRUE(TempFolder::prepare(temp.path(), &error)) << error.toStdString();
    }

    void AddComment(TImageTab& tab, int tipX, int tipY, int textX, int textY, const QString& text,
                    uint32_t background) {
        // Every comment gets the same style: pen width 2, red line, black text, DejaVu Sans at 10.
        // This lets the rendering checks look for pure red and the chosen background.
        tab.Comments.push_back(std::make_unique<TComment>(
            QPoint(tipX, tipY), QPoint(textX, textY), text,
            CommentStyle{2, ColorValue::clRed, ColorValue::clBlack, background,
                         QStringLiteral("DejaVu Sans"), 10}));
    }

    // Each test gets its own directory; temp.file builds paths inside it.
    TempDir temp;
};

}  // namespace

TEST_F(ImageDocumentTest, JpegCodecKeepsThePictureAndHonoursQuality) {
    const QImage picture = ScreenLikePicture(200, 120);
    const QByteArray low = JpegCodec::Encode(picture, 10);
    const QByteArray high = JpegCodec::Encode(picture, 95);
    // Quality must change the output: 10 has to give a smaller stream than 95.
    EXPECT_LT(low.size(), high.size());
    // The stream starts with the JPEG start-of-image marker followed by an APP0 (JFIF) segment.
    EXPECT_TRUE(high.startsWith("\xFF\xD8\xFF\xE0"));  // JFIF
    const QImage decoded = JpegCodec::decode(high);
    ASSERT_EQ(decoded.size(), picture.size());
    // At quality 95 the average channel error stays under 3.
    EXPECT_LT(MeanDifference(decoded, picture), 3.0);
    // Other pixel layouts are accepted as they come.
    for (QImage::Format format :
         {QImage::Format_RGB888, QImage::Format_ARGB32, QImage::Format_Indexed8}) {
        // The bound is looser, 4.0 against 3.0, since converting to these layouts (Indexed8 above
        // all) can itself change colours before encoding.
        const QImage other = picture.convertToFormat(format);
        EXPECT_LT(MeanDifference(JpegCodec::decode(JpegCodec::Encode(other, 90)), picture), 4.0)
            << format;
    }
}

TEST_F(ImageDocumentTest, AnotherDecoderReadsOurJpeg) {
    // The check uses an independent decoder, so it is skipped when djpeg is not on the PATH.
    const QString djpeg = QStandardPaths::findExecutable(QStringLiteral("djpeg"));
    if (djpeg.isEmpty()) {
        GTEST_SKIP() << "djpeg (libjpeg-turbo-progs) is not installed";
    }
    const QString jpegPath = temp.file(QStringLiteral("p.jpg"));
    WriteAll(jpegPath, JpegCodec::Encode(ScreenLikePicture(64, 48), 50));
    QProcess process;
    // djpeg writes a binary PNM; the header "P6\n64 48\n255\n" proves it read a 64x48 8-bit colour
    // picture.
    process.start(djpeg, {QStringLiteral("-pnm"), jpegPath});
    // Waits at most 10 seconds for djpeg.
    ASSERT_TRUE(process.waitForFinished(10000));
    EXPECT_EQ(process.exitCode(), 0);
    EXPECT_TRUE(process.readAllStandardOutput().startsWith("P6\n64 48\n255\n"));
}

TEST_F(ImageDocumentTest, JpegThatDoesNotDecodeIsDamaged) {
    // An empty array, non-JPEG text and a stream cut to 100 bytes must all throw.
    EXPECT_THROW(JpegCodec::decode(QByteArray()), DamagedDocumentError);
    EXPECT_THROW(JpegCodec::decode(QByteArray("not a jpeg at all")), DamagedDocumentError);
    QByteArray cut = JpegCodec::Encode(ScreenLikePicture(64, 48), 50);
    EXPECT_THROW(JpegCodec::decode(cut.left(100)), DamagedDocumentError);
    // Half a stream has a valid header, so this catches a decoder that would return a partly
    // filled picture.
    EXPECT_THROW(JpegCodec::decode(cut.left(cut.size() / 2)), DamagedDocumentError)
        << "a stream cut short is damage, not a half-grey picture";
    EXPECT_NO_THROW(JpegCodec::decode(cut));
}

TEST_F(ImageDocumentTest, CaptureDocumentIsJpegPlusEightBytes) {
    const QString path = temp.file(QStringLiteral("screen01.sw"));
    ImageDocument::WriteCaptureDocument(path, ScreenLikePicture(160, 100), 50);
    const QByteArray bytes = ReadAll(path);
    ASSERT_GT(bytes.size(), 8);
    // The length J is read from the first three bytes, little-endian; the fourth header byte is
    // not used here.
    const qsizetype j = static_cast<unsigned char>(bytes[0]) |
                        (static_cast<unsigned char>(bytes[1]) << 8) |
                        (static_cast<unsigned char>(bytes[2]) << 16);
    // The layout is a 4-byte header, then J JPEG bytes, then a 4-byte zero trailer; J = 5000 gives
    // a 5008-byte file.
    EXPECT_EQ(bytes.size(), j + 8);
    EXPECT_EQ(bytes.right(4), QByteArray(4, '\0'));
    // The JPEG starts at offset 4 and runs for exactly J bytes.
    EXPECT_EQ(JpegCodec::decode(QByteArrayView(bytes).sliced(4, j)).size(), QSize(160, 100));

    // From a picture file, which is left in place.
    const QString bitmap = temp.file(QStringLiteral("grab.bmp"));
    ASSERT_TRUE(ScreenLikePicture(32, 16).save(bitmap, "BMP"));
    // This overload takes a picture file's path instead of a QImage.
    ImageDocument::WriteCaptureDocument(path, bitmap, 50);
    EXPECT_TRUE(QFile::exists(bitmap));
    TImageTab tab;
    ImageDocument::ReadImageDocument(tab, path);
    EXPECT_EQ(tab.CleanImage.size(), QSize(32, 16));
}

TEST_F(ImageDocumentTest, DocumentRoundTripKeepsPictureAndComments) {
    const QString path = temp.file(QStringLiteral("report.sw"));
    // Declared outside the block so that, after the loaded tab is destroyed, the test can check
    // that its reserved file is gone.
    QString reserved;
    {
        TImageTab tab;
        tab.CleanImage = ScreenLikePicture(320, 200);
        // Carriage returns, including the doubled one before the line feed, must come back
        // unchanged.
        AddComment(tab, 100, 30, 20, 120, QStringLiteral("wrapped \r\r\nline\r\nnext"),
                   ColorValue::clWhite);
        // An empty text with no background must also survive.
        AddComment(tab, 300, 180, 200, 100, QString(), ColorValue::clNone);
        // Written as a raw value: its two low bytes set gives yellow (255, 255, 0) once drawn.
        AddComment(tab, 50, 50, 50, 50, QStringLiteral("Caf\u00e9"), 0x0000FFFFu);
        // LegendNumber is not stored; a loaded comment comes back with 0.
        tab.Comments[0]->LegendNumber = 3;
        ImageDocument::WriteImageDocument(tab, path, 90);

        TImageTab loaded;
        ImageDocument::ReadImageDocument(loaded, path);
        ASSERT_EQ(loaded.Comments.size(), tab.Comments.size());
        for (std::size_t i = 0; i < tab.Comments.size(); ++i) {
            const TComment& a = *tab.Comments[i];
            const TComment& b = *loaded.Comments[i];
            EXPECT_EQ(b.TipX, a.TipX);
            EXPECT_EQ(b.TipY, a.TipY);
            EXPECT_EQ(b.TextX, a.TextX);
            EXPECT_EQ(b.TextY, a.TextY);
            EXPECT_EQ(b.Style.penWidth, a.Style.penWidth);
            EXPECT_EQ(b.Text, a.Text);
            EXPECT_EQ(b.Style.fontName, a.Style.fontName);
            EXPECT_EQ(b.Style.fontSize, a.Style.fontSize);
            EXPECT_EQ(b.Style.lineColor, a.Style.lineColor);
            EXPECT_EQ(b.Style.fontColor, a.Style.fontColor);
            EXPECT_EQ(b.Style.fontBackgroundColor, a.Style.fontBackgroundColor);
            EXPECT_EQ(b.TextWidth, a.TextWidth);
            // Equal bounds also follow from equal text width, positions and font.
            EXPECT_EQ(b.boundRect(), a.boundRect());
            EXPECT_EQ(b.LegendNumber, 0) << "a loaded comment is not in the legend";
        }
        EXPECT_LT(MeanDifference(loaded.CleanImage, tab.CleanImage), 3.0);
        // After a read there is no crop yet, so the uncropped picture is the clean one.
        EXPECT_EQ(loaded.UncroppedImage, loaded.CleanImage);
        // Loading alone must not mark the tab as modified.
        EXPECT_FALSE(loaded.isModified());
        // The comments wait to be drawn until the picture is first looked at; then Image is
        // the clean picture with them drawn on it.
        EXPECT_EQ(loaded.Image.cacheKey(), loaded.CleanImage.cacheKey());
        // If ShownImage painted on CleanImage in place, its cache key would change.
        const qint64 cleanKey = loaded.CleanImage.cacheKey();
        loaded.ShownImage();
        EXPECT_EQ(loaded.CleanImage.cacheKey(), cleanKey) << "the clean picture was painted on";
        // The reference is a separate tab with copies of the loaded comments, drawn by Redraw on
        // the same clean picture.
        TImageTab expected;
        expected.CleanImage = loaded.CleanImage;
        for (const auto& c : loaded.Comments) {
            expected.Comments.push_back(std::make_unique<TComment>(*c));
        }
        expected.Redraw();
        EXPECT_EQ(loaded.Image, expected.Image);
        EXPECT_NE(loaded.Image, loaded.CleanImage);
        // Where the arrows and text boxes must be, worked out from the positions: the red
        // line half-way from (20, 120) to the tip (100, 30), and from (200, 100) to the head's
        // base near (288, 171); the white box of "wrapped" at (20, 120) and the yellow one
        // (0x0000FFFF) of "Café" at (50, 50), each probed in its empty top-left corner.
        EXPECT_TRUE(RedNear(loaded.Image, 60, 75));
        EXPECT_TRUE(RedNear(loaded.Image, 244, 135));
        EXPECT_EQ(loaded.Image.pixelColor(21, 121), QColor(Qt::white));
        EXPECT_EQ(loaded.Image.pixelColor(51, 51), QColor(255, 255, 0));
        // A point far from every comment and arrow must be untouched.
        EXPECT_EQ(loaded.Image.pixel(5, 190), loaded.CleanImage.pixel(5, 190))
            << "away from the comments the picture shows through";
        // A reserved, empty picture name in the temporary folder, gone with the tab.
        reserved = loaded.BitmapFileName;
        // The reserved name lies in the temporary folder, starts with "sw", ends in .bmp and is an
        // empty file.
        EXPECT_TRUE(reserved.startsWith(TempFolder::TempFolderPath() + "sw"));
        EXPECT_TRUE(reserved.endsWith(".bmp"));
        EXPECT_EQ(QFileInfo(reserved).size(), 0);
    }
    // Destroying the tab deletes its reserved file.
    EXPECT_FALSE(QFile::exists(reserved));
}

TEST_F(ImageDocumentTest, HandMadeDocumentsLoad) {
    struct Case {
        const char* file;
        QSize size;
        std::vector<QString> texts;
    };
    // The hand-made files come from SHOTWIRE_CORPUS_DIR. They cover no comments, CRLF texts,
    // Windows-1252 and UTF-8 texts, and an empty text; each case gives the expected picture size
    // and comment texts.
    const Case cases[] = {
        {"grab-16x16.sw", QSize(16, 16), {}},
        {"two-comments.sw", QSize(24, 16), {"hello\r\nworld", "wraps \r\r\nhere"}},
        {"windows-1252-text.sw", QSize(8, 8), {QStringLiteral("Caf\u00e9 \u20ac \u201cx\u201d")}},
        {"empty-text-and-trailer.sw", QSize(8, 16), {QString()}},
        {"utf8-text.sw", QSize(16, 8), {QStringLiteral("Gr\u00fc\u00dfe \u2013 \u20ac")}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        TImageTab tab;
        ImageDocument::ReadImageDocument(tab, QStringLiteral(SHOTWIRE_CORPUS_DIR "/") + c.file);
        EXPECT_EQ(tab.CleanImage.size(), c.size);
        ASSERT_EQ(tab.Comments.size(), c.texts.size());
        for (std::size_t i = 0; i < c.texts.size(); ++i) {
            EXPECT_EQ(tab.Comments[i]->Text, c.texts[i]);
        }
    }
    TImageTab tab;
    // A second read checks every stored field of one known comment, not only its text.
    ImageDocument::ReadImageDocument(tab, QStringLiteral(SHOTWIRE_CORPUS_DIR "/two-comments.sw"));
    const TComment& second = *tab.Comments[1];
    EXPECT_EQ(QPoint(second.TipX, second.TipY), QPoint(20, 3));
    EXPECT_EQ(QPoint(second.TextX, second.TextY), QPoint(4, 12));
    EXPECT_EQ(second.Style.penWidth, 3);
    EXPECT_EQ(second.Style.fontSize, 10);
    EXPECT_EQ(second.Style.fontColor, 0u);
    EXPECT_EQ(second.Style.lineColor, 0xFFu);
    EXPECT_EQ(second.Style.fontBackgroundColor, 0xFFFFFFu);
    // The first comment of this file has no text background.
    EXPECT_EQ(tab.Comments[0]->Style.fontBackgroundColor, ColorValue::clNone);
}

TEST_F(ImageDocumentTest, DamagedDocumentNamesTheFileAndLeavesTheTabAlone) {
    TImageTab source;
    source.CleanImage = ScreenLikePicture(40, 30);
    AddComment(source, 1, 2, 3, 4, QStringLiteral("x"), ColorValue::clNone);
    // Build returns the document bytes in memory, so cut and damaged copies can be made from them.
    const QByteArray good = ImageDocument::Build(source, 50);
    // J is used only to pick a cut point: the JPEG starts at offset 4, so 4 + J / 2 falls inside
    // the picture data.
    const qsizetype j = good.size() - 8 - 44 - 1 - 11;
    struct Case {
        const char* name;
        QByteArray bytes;
    };
    QByteArray badJpeg = good;
    // Overwriting 16 bytes right after the header destroys the JPEG's start, so the picture does
    // not decode even though the length is intact.
    badJpeg.replace(4, 16, QByteArray(16, 'x'));
    const Case cases[] = {
        {"empty file", QByteArray()},
        {"cut in the picture", good.left(4 + j / 2)},
        {"cut in a record", good.left(good.size() - 3)},
        {"picture that does not decode", badJpeg},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The same path is reused; opening WriteOnly truncates the previous case's file.
        const QString path = temp.file(QStringLiteral("broken.sw"));
        WriteAll(path, c.bytes);
        TImageTab tab;
        try {
            ImageDocument::ReadImageDocument(tab, path);
            ADD_FAILURE() << "no error";
        } catch (const DamagedDocumentError& e) {
            // The message must name the file with native separators and say "damaged".
            EXPECT_TRUE(e.message().contains(QDir::toNativeSeparators(path)));
            EXPECT_TRUE(e.message().contains(QStringLiteral("damaged")));
        }
        // A failed read must leave the tab empty: no picture, no comments and no reserved picture
        // name.
        EXPECT_TRUE(tab.CleanImage.isNull());
        EXPECT_TRUE(tab.Comments.empty());
        EXPECT_TRUE(tab.BitmapFileName.isEmpty());
    }
    TImageTab tab;
    // A file that does not exist throws ShotwireError rather than a damage error.
    EXPECT_THROW(ImageDocument::ReadImageDocument(tab, temp.file(QStringLiteral("missing.sw"))),
                 ShotwireError);
}

TEST_F(ImageDocumentTest, DocumentWithoutAPictureSaysSo) {
    // J = 0, and a JPEG stream of nothing but its start and end markers.
    const QByteArray nothing = QByteArray::fromHex(
        "00000000"
        "00000000");
    const QByteArray markersOnly = QByteArray::fromHex(
        "04000000"
        "ffd8ffd9"
        "00000000");
    // Both an empty stream and a markers-only stream must report "no JPEG picture", not a wording
    // about plausibility.
    for (const QByteArray& bytes : {nothing, markersOnly}) {
        const QString path = temp.file(QStringLiteral("empty.sw"));
        WriteAll(path, bytes);
        TImageTab tab;
        try {
            ImageDocument::ReadImageDocument(tab, path);
            ADD_FAILURE() << "no error";
        } catch (const DamagedDocumentError& e) {
            // e.what() is printed when the check fails, to show the actual message.
            EXPECT_TRUE(e.message().contains(QStringLiteral("no JPEG picture"))) << e.what();
            EXPECT_FALSE(e.message().contains(QStringLiteral("plausible")));
        }
    }
}

TEST_F(ImageDocumentTest, ReadingBuildsOnePictureUnlessCommentsArePaintedOnIt) {
    // The same checks run once with no comments and once with one comment.
    for (const bool withComment : {false, true}) {
        SCOPED_TRACE(withComment ? "with a comment" : "without comments");
        TImageTab source;
        source.CleanImage = ScreenLikePicture(320, 200);
        if (withComment) {
            source.Comments.push_back(std::make_unique<TComment>(
                QPoint(10, 10), QPoint(60, 40), QStringLiteral("here"),
                CommentStyle{2, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite,
                             QStringLiteral("DejaVu Sans"), 10}));
        }
        const QString path = temp.file(QStringLiteral("read.sw"));
        ImageDocument::WriteImageDocument(source, path, 50);
        TImageTab tab;
        ImageDocument::ReadImageDocument(tab, path);
        // After reading, the clean and uncropped pictures share one pixel buffer rather than
        // holding two copies.
        EXPECT_EQ(tab.CleanImage.constBits(), tab.UncroppedImage.constBits());
        // Nothing is painted until the picture is first looked at.
        EXPECT_EQ(tab.Image.constBits(), tab.CleanImage.constBits());
        // Then the shown picture is a picture of its own only when something is painted on it.
        const QImage& shown = tab.ShownImage();
        // Without comments, ShownImage hands back the clean buffer itself; with one, it returns a
        // separately painted picture.
        EXPECT_EQ(shown.constBits() == tab.CleanImage.constBits(), !withComment);
        EXPECT_EQ(shown == tab.CleanImage, !withComment);
        // A second call returns the same buffer, so the comments are painted only once.
        EXPECT_EQ(tab.ShownImage().constBits(), shown.constBits()) << "painted only once";
    }
}

TEST_F(ImageDocumentTest, ThePageOfAReadDocumentShowsItsComments) {
    TImageTab source;
    source.CleanImage = ScreenLikePicture(320, 200);
    AddComment(source, 10, 10, 60, 40, QStringLiteral("here"), ColorValue::clWhite);
    const QString path = temp.file(QStringLiteral("shown.sw"));
    ImageDocument::WriteImageDocument(source, path, 90);
    // Giving the tab a parent widget makes it create a View, which the test then grabs.
    QWidget sheet;
    TImageTab tab(&sheet);
    ImageDocument::ReadImageDocument(tab, path);
    ASSERT_NE(tab.View, nullptr);
    // grab renders the view as it would show on screen.
    const QImage page = tab.View->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(page.size(), QSize(320, 200));
    // The arrow's middle, half-way from the text (60, 40) to the tip (10, 10).
    EXPECT_TRUE(RedNear(page, 35, 25));
    // The clean picture has no red there, so the red in the grab comes from the drawn arrow.
    EXPECT_FALSE(RedNear(tab.CleanImage, 35, 25));
}
