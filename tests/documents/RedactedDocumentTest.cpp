/*
 * Runs each redaction scenario on a 320 by 200 tab holding a painted secret and one comment, then
 * saves it through the document writer, reads it back and searches the reloaded picture. Each
 * Steps value pairs a test name with a lambda that drives the fake host and the commands between
 * SetUp and the save.
 */
#include <gtest/gtest.h>

#include <QImage>
#include <functional>

#include "annotate/AnnotateCommands.h"
#include "annotate/FakeAnnotateHost.h"
#include "common/SecretPicture.h"
#include "common/TempDir.h"
#include "documents/ImageDocument.h"
#include "util/TempFolder.h"

namespace {

using SecretPicture::kCover;

struct Steps {
    const char* name;
    std::function<void(FakeAnnotateHost&, AnnotateCommands&)> run;
};

// Makes gtest show a failing parameter by its name instead of dumping its bytes.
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
        SecretPicture::paint(host.tab.CleanImage);
        host.tab.UncroppedImage = host.tab.CleanImage;
        host.AddComment(40, 150, 200, 170, QStringLiteral("over here"));
    }
    QImage SavedAndRead() {
        const QString path = temp.file(QStringLiteral("secret.sw"));
        ImageDocument::WriteImageDocument(host.tab, path, 90);
        TImageTab loaded;
        ImageDocument::ReadImageDocument(loaded, path);
        EXPECT_EQ(loaded.Comments.size(), 1u);
        return loaded.ShownImage();
    }

    TempDir temp;
    FakeAnnotateHost host{320, 200};
    AnnotateCommands commands{host};
};

// Control case: if the search missed the secret in an unredacted save, every redaction case below
// would pass without proving anything.
TEST_F(RedactedDocumentTest, WithoutARedactionTheSecretIsFound) {
    EXPECT_TRUE(SecretPicture::found(SavedAndRead())) << "the search must see the secret";
}

TEST_P(RedactedDocumentTest, TheSavedPictureHoldsNoTraceOfTheArea) {
    GetParam().run(host, commands);
    EXPECT_TRUE(host.tab.isModified());
    // Every scenario must end uncropped, at the full size that the cover rectangle refers to.
    ASSERT_EQ(host.tab.CleanImage.size(), QSize(320, 200));
    const QImage picture = SavedAndRead();
    // The cover is shrunk by 2 pixels on each side, and no pixel inside that inner area may differ
    // from black.
    EXPECT_EQ(SecretPicture::notCovered(picture, kCover.adjusted(2, 2, -2, -2), Qt::black), 0);
    EXPECT_FALSE(SecretPicture::found(picture));
    EXPECT_FALSE(SecretPicture::found(host.tab.Image));
}

INSTANTIATE_TEST_SUITE_P(Redacted, RedactedDocumentTest,
                         ::testing::Values(Steps{"Redacted",
                                                 [](auto&, auto& c) { c.redact(kCover); }},
                                           Steps{"RedactedInACropThenUncropped",
                                                 [](auto& h, auto& c) {
                                                     h.setSelection(QRect(48, 32, 224, 96));
                                                     c.cropToSelection();
                                                     // The crop starts at (48, 32), so the cover is
                                                     // shifted by (-48, -32) to reach the same pixels in
                                                     // the cropped picture.
                                                     c.redact(kCover.translated(-48, -32));
                                                     c.undoCrop();
                                                 }},
                                           Steps{"RedactedThenCroppedAndUncropped",
                                                 [](auto& h, auto& c) {
                                                     c.redact(kCover);
                                                     // Cropping to the 100 by 100 corner and then undoing
                                                     // it must keep the earlier redaction in the full
                                                     // picture.
                                                     h.setSelection(QRect(0, 0, 100, 100));
                                                     c.cropToSelection();
                                                     c.undoCrop();
                                                 }}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
