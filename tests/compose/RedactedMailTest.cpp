/*
 * End-to-end test that a redaction reaches the mailed output. A tab painted with a known secret
 * picture is built into a mail with a zip attachment. The newest Attachment row's stored archive
 * is then unzipped with the system unzip tool, and the JPEG inside is inspected. PagesTabHost lets
 * AnnotateCommands act on the fixture's real tab. Building once before and once after redact
 * proves the search does find the secret, so its absence afterwards means something.
 */
#include <QDir>
#include <QImage>

#include "ComposeFixture.h"
#include "annotate/AnnotateCommands.h"
#include "annotate/FakeAnnotateHost.h"
#include "annotate/TImageTab.h"
#include "common/SecretPicture.h"

namespace {

// The window around the commands, acting on a tab of the real pages.
class PagesTabHost : public FakeAnnotateHost {
  public:
    // Only currentTab is redirected to the real tab; everything else comes from FakeAnnotateHost.
    explicit PagesTabHost(TImageTab& target) : FakeAnnotateHost(1, 1), m_target(target) {}
    TImageTab* currentTab() override { return &m_target; }

  private:
    TImageTab& m_target;
};

// A redacted tab mailed as a zip: the JPEG in the archive the store keeps shows the area
// covered and the secret nowhere.
class RedactedMailTest : public ComposeFixture {
  protected:
    void SetUp() override {
        // A single recipient is queued for the chooser so the builds have someone to send to.
        chooser.answers.push_back(QStringList{QStringLiteral("bob@example.org")});
        ASSERT_TRUE(recipients.chooseRecipients());
        setFormat(1);
        TImageTab& tab = addTab(QStringLiteral("/tmp/a/login.sw"), 320, 200, 1);
        SecretPicture::paint(tab.CleanImage);
        // The uncropped copy is given the same picture, so the secret is in both images before
        // Redraw.
        tab.UncroppedImage = tab.CleanImage;
        tab.Redraw();
        host = std::make_unique<PagesTabHost>(tab);
        commands = std::make_unique<AnnotateCommands>(*host);
    }
    // The picture inside the stored archive, decoded.
    QImage mailedPicture(const QString& subject) {
        // The highest Attachment ID is the archive from the latest build, so exactly one row is
        // expected.
        const QStringList rows =
            Peers::sql(db(), QStringLiteral("SELECT ID FROM Attachment ORDER BY ID DESC LIMIT 1"))
                .split(QLatin1Char('\n'), Qt::SkipEmptyParts);
        EXPECT_EQ(rows.size(), 1);
        const QString zip = attachmentFile(rows.value(0), subject + QStringLiteral(".zip"));
        // Each subject unzips into its own folder, so the Before and After pictures never mix; -o
        // overwrites without asking.
        const QString folder = QDir(files()).filePath(subject);
        QDir().mkpath(folder);
        const auto unzip = Peers::run(
            QStringLiteral("unzip"),
            {QStringLiteral("-o"), QStringLiteral("-q"), zip, QStringLiteral("-d"), folder});
        EXPECT_EQ(unzip.exitCode, 0) << unzip.err.toStdString();
        // The entry is named after the document login.sw, with a .jpg extension.
        return QImage(QDir(folder).filePath(QStringLiteral("login.jpg")));
    }

    std::unique_ptr<PagesTabHost> host;
    std::unique_ptr<AnnotateCommands> commands;
};

TEST_F(RedactedMailTest, TheZippedJpegHoldsNoTraceOfTheArea) {
    ASSERT_EQ(build(1, {QStringLiteral("Before"), QString(), QString()}), true);
    const QImage before = mailedPicture(QStringLiteral("Before"));
    ASSERT_EQ(before.size(), QSize(320, 200));
    EXPECT_TRUE(SecretPicture::found(before)) << "the search must see the secret";

    commands->redact(SecretPicture::kCover);
    ASSERT_EQ(build(1, {QStringLiteral("After"), QString(), QString()}), true);
    const QImage after = mailedPicture(QStringLiteral("After"));
    ASSERT_EQ(after.size(), QSize(320, 200));
    EXPECT_EQ(
        SecretPicture::notCovered(after, SecretPicture::kCover.adjusted(2, 2, -2, -2), Qt::black),
        0);
    EXPECT_FALSE(SecretPicture::found(after));
}

}  // namespace
