#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <array>
#include <functional>

#include "annotate/AnnotateCommands.h"
#include "annotate/FakeAnnotateHost.h"
#include "common/TempDir.h"
#include "documents/ImageDocument.h"
#include "util/TempFolder.h"

namespace {

// The secret: flat blocks of strong colours on the JPEG's 16-pixel grid, so that they come
// back from the decoder close to what they were and a search can find them, unless covered.
const std::array<QColor, 6> kSecret = {QColor(250, 20, 20),  QColor(20, 250, 20),
                                       QColor(20, 20, 250),  QColor(240, 240, 20),
                                       QColor(20, 240, 240), QColor(240, 20, 240)};
const QRect kSecretArea(96, 64, 16 * 6, 16);
const QRect kCover = kSecretArea.adjusted(-16, -16, 16, 16);
constexpr int kJpegNoise = 40;
// The box's edges lie on the JPEG's blocks, but the decoder blends the colour it stores at half
// resolution across them: the box is judged inside its outermost two pixels.
constexpr int kBoxNoise = 16;
const QRect kCoverInside = kCover.adjusted(2, 2, -2, -2);

bool Near(QRgb got, const QColor& want, int tolerance) {
    return std::abs(qRed(got) - want.red()) <= tolerance &&
           std::abs(qGreen(got) - want.green()) <= tolerance &&
           std::abs(qBlue(got) - want.blue()) <= tolerance;
}

void PaintSecret(QImage& picture) {
    QPainter painter(&picture);
    for (int i = 0; i < static_cast<int>(kSecret.size()); ++i) {
        painter.fillRect(QRect(kSecretArea.left() + 16 * i, kSecretArea.top(), 16, 16), kSecret[i]);
    }
}

// Whether the run of block centres appears anywhere in the picture, JPEG noise allowed.
bool SecretFound(const QImage& picture) {
    const int span = 16 * (static_cast<int>(kSecret.size()) - 1);
    for (int y = 0; y < picture.height(); ++y) {
        for (int x = 0; x + span < picture.width(); ++x) {
            bool all = true;
            for (int i = 0; all && i < static_cast<int>(kSecret.size()); ++i) {
                all = Near(picture.pixel(x + 16 * i, y), kSecret[i], kJpegNoise);
            }
            if (all) {
                return true;
            }
        }
    }
    return false;
}

// Pixels of the area that are not black within the JPEG's noise.
int NotCovered(const QImage& picture, const QRect& area) {
    int wrong = 0;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        for (int x = area.left(); x <= area.right(); ++x) {
            wrong += Near(picture.pixel(x, y), Qt::black, kBoxNoise) ? 0 : 1;
        }
    }
    return wrong;
}

struct Steps {
    const char* name;
    std::function<void(FakeAnnotateHost&, AnnotateCommands&)> run;
};

void PrintTo(const Steps& s, std::ostream* os) {
    *os << s.name;
}

// A tab with a secret is redacted, saved as a document through the real writer and read
// back: the area is black and the secret is nowhere in the decoded picture.
class RedactedDocumentTest : public ::testing::TestWithParam<Steps> {
  protected:
    void SetUp() override {
        QString error;
        ASSERT_TRUE(TempFolder::prepare(temp.path(), &error)) << error.toStdString();
        PaintSecret(host.tab.CleanImage);
        host.tab.UncroppedImage = host.tab.CleanImage;
        host.AddComment(40, 150, 200, 170, QStringLiteral("over here"));
    }
    QImage SavedAndRead() {
        const QString path = temp.file(QStringLiteral("secret.sw"));
        ImageDocument::WriteImageDocument(host.tab, path, 90);
        TImageTab loaded;
        ImageDocument::ReadImageDocument(loaded, path);
        EXPECT_EQ(loaded.Comments.size(), 1u);
        return loaded.Image;
    }

    TempDir temp;
    FakeAnnotateHost host{320, 200};
    AnnotateCommands commands{host};
};

TEST_F(RedactedDocumentTest, WithoutARedactionTheSecretIsFound) {
    EXPECT_TRUE(SecretFound(SavedAndRead())) << "the search must be able to see the secret";
}

TEST_P(RedactedDocumentTest, TheSavedPictureHoldsNoTraceOfTheArea) {
    GetParam().run(host, commands);
    EXPECT_TRUE(host.tab.Modified);
    ASSERT_EQ(host.tab.CleanImage.size(), QSize(320, 200));
    const QImage picture = SavedAndRead();
    EXPECT_EQ(NotCovered(picture, kCoverInside), 0);
    EXPECT_FALSE(SecretFound(picture));
    EXPECT_FALSE(SecretFound(host.tab.Image));
}

INSTANTIATE_TEST_SUITE_P(Redacted, RedactedDocumentTest,
                         ::testing::Values(Steps{"Redacted",
                                                 [](auto&, auto& c) { c.redact(kCover); }},
                                           Steps{"RedactedInACropThenUncropped",
                                                 [](auto& h, auto& c) {
                                                     h.SetSelection(QRect(48, 32, 224, 96));
                                                     c.cropToSelection();
                                                     c.redact(kCover.translated(-48, -32));
                                                     c.undoCrop();
                                                 }},
                                           Steps{"RedactedThenCroppedAndUncropped",
                                                 [](auto& h, auto& c) {
                                                     c.redact(kCover);
                                                     h.SetSelection(QRect(0, 0, 100, 100));
                                                     c.cropToSelection();
                                                     c.undoCrop();
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
