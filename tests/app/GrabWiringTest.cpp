/*
 * Tests that a screen grab, run by GrabCommand against a fake screen backend, arrives through
 * GrabWiring as a new tab on a working .sw file in the fixture's folder. That file is registered
 * with DocumentFiles and shown in TImagePages. The fixture mirrors the main window with an EMail
 * page, settings for JPEG quality 80 and whole-screen capture, and a count of grabbed signals.
 * Further tests read the byte layout of the written document and force a write failure with a
 * file-size limit, to check that nothing is left behind.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <QApplication>
#include <QFile>
#include <QTabWidget>
#include <QtEndian>
#include <csignal>

#include "FakeScreenBackend.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/GrabWiring.h"
#include "capture/GrabCommand.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "documents/DocumentCommands.h"
#include "documents/DocumentFiles.h"
#include "documents/JpegCodec.h"
#include "settings/Settings.h"

namespace {

// The main window's parts the grab works with, and a grab wired to them.
class GrabWiringTest : public ::testing::Test {
  protected:
    // The EMail page is added first, so image tabs follow it as they do in the main window.
    GrabWiringTest() : grab(std::make_unique<FakeScreenBackend>()) {
        pageControl.addTab(new QWidget, QStringLiteral("EMail"));
        Settings::Values v = settings.values();
        v.jpegQuality = 80;
        v.captureMode = QStringLiteral("Whole Screen");
        settings.commit(v);
    }

    std::unique_ptr<GrabCommand> makeCommand() {
        // Each command shares the fixture's grab, settings and target; the grabbed signal
        // increments shown, which the full-disk test expects to stay 0.
        auto command = std::make_unique<GrabCommand>(grab, settings, target);
        QObject::connect(command.get(), &GrabCommand::grabbed, [this] { ++shown; });
        return command;
    }

    TempDir dir;
    Settings settings;
    QTabWidget pageControl;
    TImagePages pages{&pageControl};
    DocumentFiles files;
    // The trailing slash matches the tab's FileName, which is this folder path followed directly
    // by the caption and .sw.
    GrabWiring target{pages, files, dir.path() + "/"};
    tScreenGrab grab;
    int shown = 0;
};

}  // namespace

TEST_F(GrabWiringTest, GrabOpensATabOnAWorkingDocument) {
    // Two grabs in a row check the naming sequence: before+1 gives screen01 and then screen02.
    for (int grabs = 0; grabs < 2; ++grabs) {
        auto command = makeCommand();
        const int before = pages.tabCount();
        ASSERT_TRUE(command->grab());
        // Events are processed before the tab is checked, allowing for any work the grab queues.
        QCoreApplication::processEvents();
        ASSERT_EQ(pages.tabCount(), before + 1);
        TImageTab& tab = pages.Tab(pages.tabCount() - 1);
        const QString expected = QStringLiteral("screen0%1").arg(before + 1);
        EXPECT_EQ(pages.captionOf(tab), expected);
        EXPECT_EQ(pages.currentTab(), &tab);
        EXPECT_EQ(tab.FileName, dir.path() + "/" + expected + ".sw");
        EXPECT_EQ(tab.CleanImage.size(), QSize(320, 200));
        EXPECT_EQ(tab.Image.size(), QSize(320, 200));
        EXPECT_FALSE(tab.isModified());
        EXPECT_TRUE(tab.Comments.empty());
        EXPECT_FALSE(tab.BitmapFileName.isEmpty());
        EXPECT_TRUE(files.isWorking(tab.FileName));
        EXPECT_FALSE(files.isKept(tab.FileName));
        EXPECT_EQ(shown, before + 1);
    }
}

TEST_F(GrabWiringTest, DocumentIsTheJpegAndAZeroCount) {
    auto command = makeCommand();
    ASSERT_TRUE(command->grab());
    QFile file(command->lastDocument());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    ASSERT_GE(bytes.size(), 8);
    // Layout: a 4-byte little-endian JPEG length, the JPEG itself, then a 4-byte little-endian
    // callout count that is zero for a fresh grab; a 5000-byte JPEG therefore gives a 5008-byte
    // file.
    const quint32 length = qFromLittleEndian<quint32>(bytes.constData());
    ASSERT_EQ(bytes.size(), static_cast<qsizetype>(length) + 8);
    EXPECT_EQ(qFromLittleEndian<quint32>(bytes.constData() + 4 + length), 0u);
    const QImage picture = JpegCodec::decode(QByteArrayView(bytes).sliced(4, length));
    EXPECT_EQ(picture.size(), QSize(320, 200));
    // Quality 80 keeps the picture close to the screen.
    const QColor screen = QColor(FakeScreenBackend::PixelAt(100, 50));
    const QColor stored = picture.pixelColor(100, 50);
    EXPECT_NEAR(stored.red(), screen.red(), 24);
    EXPECT_NEAR(stored.green(), screen.green(), 24);
}

namespace {

// Lets no file of this process grow past a few bytes, as a full disk would, for its lifetime.
class FileSizeLimit {
  public:
    // Only the soft limit is lowered, and the saved value is kept so the destructor can put it
    // back.
    explicit FileSizeLimit(rlim_t bytes) {
        getrlimit(RLIMIT_FSIZE, &m_saved);
        m_previousHandler = std::signal(SIGXFSZ, SIG_IGN);  // fail the write, not the process
        rlimit limit = m_saved;
        limit.rlim_cur = bytes;
        setrlimit(RLIMIT_FSIZE, &limit);
    }
    // Restores the saved limit and the previous SIGXFSZ handler when the scope ends.
    ~FileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_previousHandler);
    }

  private:
    rlimit m_saved{};
    void (*m_previousHandler)(int) = SIG_DFL;
};

}  // namespace

TEST_F(GrabWiringTest, FullDiskShowsTheErrorAndLeavesNothingBehind) {
    auto command = makeCommand();
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    {
        // The limit holds only within this block, so the cleanup checks that follow are not
        // limited.
        FileSizeLimit limit(1000);  // the picture's JPEG is larger
        EXPECT_FALSE(command->grab());
    }
    QCoreApplication::processEvents();
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked().front().message.kind, Prompts::Kind::Error);
    // The error names the document the grab tried to write, which as the first grab is
    // screen01.sw.
    EXPECT_TRUE(prompts.askedTexts().front().contains("screen01.sw"));
    // Any file started before the failure must be gone, and the listing is printed if the folder
    // is not empty.
    EXPECT_TRUE(QDir(dir.path()).isEmpty()) << QDir(dir.path()).entryList().join(' ').toStdString();
    EXPECT_EQ(pages.tabCount(), 0);
    EXPECT_TRUE(files.WorkingFiles.isEmpty());
    EXPECT_EQ(shown, 0);
}
