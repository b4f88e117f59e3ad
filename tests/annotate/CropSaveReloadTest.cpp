#include <gtest/gtest.h>
#include <QFile>

#include "FakeAnnotateHost.h"
#include "annotate/AnnotateCommands.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "documents/ImageDocument.h"
#include "util/TempFolder.h"

namespace {

// A picture of four flat blocks, so that which part a crop kept shows in any pixel.
const QRgb kRed = qRgb(200, 30, 30), kGreen = qRgb(30, 160, 60), kBlue = qRgb(40, 60, 200),
           kYellow = qRgb(230, 210, 40);

QImage fourBlocks() {
    QImage picture(400, 300, QImage::Format_RGB32);
    for (int y = 0; y < 300; ++y) {
        for (int x = 0; x < 400; ++x) {
            picture.setPixel(x, y,
                             y < 150 ? (x < 200 ? kRed : kGreen) : (x < 200 ? kBlue : kYellow));
        }
    }
    return picture;
}

// Within what JPEG at quality 90 keeps a flat colour.
bool near(QRgb a, QRgb b) {
    return std::abs(qRed(a) - qRed(b)) <= 6 && std::abs(qGreen(a) - qGreen(b)) <= 6 &&
           std::abs(qBlue(a) - qBlue(b)) <= 6;
}

bool pureRedNear(const QImage& picture, QPoint at) {
    for (int dy = -1; dy <= 1; ++dy) {
        for (int dx = -1; dx <= 1; ++dx) {
            if (picture.pixelColor(at + QPoint(dx, dy)) == QColor(Qt::red)) {
                return true;
            }
        }
    }
    return false;
}

}  // namespace

// The crop command, then the document written as Save writes it and read back as Open reads
// it: the kept part of the picture, and the callouts where the user put them on it.
TEST(CropSaveReload, TheReloadedDocumentHoldsTheCroppedPictureAndMovedCallouts) {
    TempDir temp;
    QString error;
    ASSERT_TRUE(TempFolder::prepare(temp.path(), &error)) << error.toStdString();
    ScriptedPrompts prompts;
    FakeAnnotateHost host(400, 300);
    host.tab.CleanImage = fourBlocks();
    host.tab.UncroppedImage = host.tab.CleanImage;
    // A red arrow whose middle lies on the green block, one on the blue block with a yellow
    // text box, and one whose tip the crop leaves outside the picture.
    host.AddComment(270, 90, 210, 130, QStringLiteral("green"));
    host.AddComment(140, 210, 180, 170, QStringLiteral("blue")).Style.fontBackgroundColor =
        0x0000FFFFu;
    host.AddComment(20, 20, 300, 280, QStringLiteral("outside"));
    AnnotateCommands commands{host};
    host.setSelection(QRect(120, 70, 160, 160));
    commands.cropToSelection();

    const QString path = temp.file(QStringLiteral("cropped.sw"));
    ImageDocument::WriteImageDocument(host.tab, path, 90);
    TImageTab loaded;
    ImageDocument::ReadImageDocument(loaded, path);

    // The picture is the crop's 160 x 160, the blocks meeting at (200 - 120, 150 - 70).
    ASSERT_EQ(loaded.CleanImage.size(), QSize(160, 160));
    EXPECT_EQ(loaded.UncroppedImage, loaded.CleanImage) << "the cut-off part came back";
    const struct {
        QPoint at;
        QRgb colour;
    } blocks[] = {{{40, 40}, kRed},      {{120, 40}, kGreen}, {{40, 120}, kBlue},
                  {{120, 120}, kYellow}, {{2, 2}, kRed},      {{157, 157}, kYellow}};
    for (const auto& b : blocks) {
        EXPECT_TRUE(near(loaded.CleanImage.pixel(b.at), b.colour))
            << b.at.x() << "," << b.at.y() << " is "
            << QColor(loaded.CleanImage.pixel(b.at)).name().toStdString();
    }

    // Each callout moved by the crop's corner (120, 70).
    ASSERT_EQ(loaded.Comments.size(), 3u);
    const QPoint tips[] = {{150, 20}, {20, 140}, {-100, -50}};
    const QPoint texts[] = {{90, 60}, {60, 100}, {180, 210}};
    for (std::size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(QPoint(loaded.Comments[i]->TipX, loaded.Comments[i]->TipY), tips[i]) << i;
        EXPECT_EQ(QPoint(loaded.Comments[i]->TextX, loaded.Comments[i]->TextY), texts[i]) << i;
    }
    EXPECT_EQ(loaded.Comments[1]->Style.fontBackgroundColor, 0x0000FFFFu);
    loaded.ShownImage();
    // Drawn there: the arrows' middles, half-way from the text to the tip, and the text
    // boxes' empty top-left corners (white, and yellow 0x0000FFFF).
    EXPECT_TRUE(pureRedNear(loaded.Image, {120, 40}));
    EXPECT_TRUE(pureRedNear(loaded.Image, {40, 120}));
    EXPECT_EQ(loaded.Image.pixelColor(91, 61), QColor(Qt::white));
    EXPECT_EQ(loaded.Image.pixelColor(61, 101), QColor(255, 255, 0));
}
