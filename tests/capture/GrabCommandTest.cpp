/*
 * Tests GrabCommand over an immediate fake backend whose 320x200 desktop has pixels that encode
 * their coordinates. A successful grab writes the document, marks it working and opens it before
 * returning true. The "show" step from the grabbed signal comes only after the event loop runs.
 * Cases cover naming from the page count, capture-mode choice, empty copies, a failed write,
 * closing open modal dialogs, and region mode, where a scripted picker chooses a rectangle of the
 * frozen desktop. The fixture binds references to the recording target's members so tests can use
 * short names.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QMessageBox>

#include "FakeScreenBackend.h"
#include "RecordingGrabTarget.h"
#include "ScriptedRegionPicker.h"
#include "capture/GrabCommand.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "settings/Settings.h"
#include "settings/TfrmEmailProperties.h"
#include "settings/TfrmProperties.h"
#include "util/ShotwireError.h"

namespace {

class GrabCommandTest : public ::testing::Test {
  protected:
    // Initialised in declaration order: settings and target, then grab from makeBackend, then
    // command. screen is declared before grab so its default null does not wipe the pointer
    // makeBackend stored.
    GrabCommandTest() : grab(makeBackend()), command(grab, settings, target) {
        setMode(GrabCommand::WholeScreen);
        QObject::connect(&command, &GrabCommand::grabbed,
                         [this] { target.steps << QStringLiteral("show"); });
    }

    std::unique_ptr<ScreenBackend> makeBackend() {
        auto backend = std::make_unique<FakeScreenBackend>();
        screen = backend.get();
        return backend;
    }

    void setMode(const QString& mode) {
        Settings::Values v = settings.values();
        v.captureMode = mode;
        // Each mode change also sets quality 73, which shows up as q73 in the write steps.
        v.jpegQuality = 73;
        settings.commit(v);
    }

    Settings settings;
    RecordingGrabTarget target;
    TempDir& dir = target.dir;
    FakeScreenBackend* screen = nullptr;
    tScreenGrab grab;
    GrabCommand command;
    int& pages = target.pages;
    bool& failWrite = target.failWrite;
    QStringList& steps = target.steps;
    QImage& written = target.written;
};

}  // namespace

TEST_F(GrabCommandTest, FirstAndSecondGrabBecomeScreen01AndScreen02) {
    ASSERT_TRUE(command.grab());
    EXPECT_EQ(steps,
              QStringList({"write screen01.sw q73", "working screen01.sw", "open screen01.sw"}));
    QCoreApplication::processEvents();  // the show request is queued behind the grab
    EXPECT_EQ(steps.last(), "show");
    EXPECT_EQ(written.size(), QSize(320, 200));
    // TheBMP must be null again, or the next grab would start with a stale picture in hand.
    EXPECT_TRUE(grab.TheBMP.isNull());  // the picture is not kept after writing
    EXPECT_EQ(command.lastDocument(), dir.path() + "/screen01.sw");

    steps.clear();
    ASSERT_TRUE(command.grab());
    EXPECT_EQ(steps.first(), "write screen02.sw q73");
}

TEST_F(GrabCommandTest, StaleDocumentIsSkipped) {
    // Five pages make the next name screen05.sw, which already exists on disk, so screen06.sw is
    // expected.
    pages = 5;
    QFile stale(dir.path() + "/screen05.sw");
    ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
    stale.close();
    ASSERT_TRUE(command.grab());
    EXPECT_EQ(steps.first(), "write screen06.sw q73");
}

TEST_F(GrabCommandTest, CaptureModeChoosesTheArea) {
    struct ModeCase {
        QString mode;
        CaptureArea area;
        QSize size;
    };
    // The window starts at x -10; the expected 100x40 matches this window cut at the desktop's
    // left edge, x 0 to 100.
    screen->foreground = QRect(-10, 0, 110, 40);
    // The rows expect an empty mode and "Whole screen" in the wrong case to fall back to the
    // foreground window, and an area passed to grab to override the setting both ways.
    const std::vector<ModeCase> cases = {
        {GrabCommand::WholeScreen, CaptureArea::FromSetting, QSize(320, 200)},
        {GrabCommand::ForegroundWindow, CaptureArea::FromSetting, QSize(100, 40)},
        {QString(), CaptureArea::FromSetting, QSize(100, 40)},
        {QStringLiteral("Whole screen"), CaptureArea::FromSetting, QSize(100, 40)},
        {GrabCommand::WholeScreen, CaptureArea::ForegroundWindow, QSize(100, 40)},
        {GrabCommand::ForegroundWindow, CaptureArea::WholeScreen, QSize(320, 200)},
    };
    for (const ModeCase& c : cases) {
        setMode(c.mode);
        ASSERT_TRUE(command.grab(c.area)) << c.mode.toStdString();
        EXPECT_EQ(written.size(), c.size) << c.mode.toStdString();
    }
}

TEST_F(GrabCommandTest, NothingCopiedMeansNoDocument) {
    setMode(GrabCommand::ForegroundWindow);
    // The window spans x -400 to -300, wholly left of the desktop, so nothing is copied and no
    // file appears.
    screen->foreground = QRect(-400, 0, 100, 100);
    EXPECT_FALSE(command.grab());
    QCoreApplication::processEvents();
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
}

TEST_F(GrabCommandTest, FailedWriteShowsTheErrorAndLeavesNoHalfDocument) {
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    // The recording target fails the write, and the expected prompt text is the error it reports.
    failWrite = true;
    EXPECT_FALSE(command.grab());
    QCoreApplication::processEvents();
    EXPECT_EQ(steps, QStringList({"write screen01.sw q73"}));
    // No half-written file is left, which is why the next grab can reuse screen01.sw.
    EXPECT_FALSE(QFile::exists(dir.path() + "/screen01.sw"));
    EXPECT_EQ(prompts.askedTexts(), QStringList({"No space left on device"}));
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(grab.TheBMP.isNull());

    failWrite = false;  // the next grab works again and reuses the name
    EXPECT_TRUE(command.grab());
    EXPECT_TRUE(QFile::exists(dir.path() + "/screen01.sw"));
}

TEST_F(GrabCommandTest, OpenModalDialogsEndAsCancelled) {
    QWidget mainWindow;
    command.setMainWindow(&mainWindow);
    QDialog properties;
    properties.setModal(true);
    properties.show();
    QMessageBox box(QMessageBox::Information, "Shotwire", "Busy", QMessageBox::Ok);
    box.setModal(true);
    box.show();
    // Two modal widgets are stacked; the grab must close both and leave none active.
    ASSERT_EQ(QApplication::activeModalWidget(), &box);

    ASSERT_TRUE(command.grab());
    EXPECT_FALSE(box.isVisible());
    EXPECT_FALSE(properties.isVisible());
    EXPECT_EQ(properties.result(), QDialog::Rejected);
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
}

// The real Properties dialog with its lists changed but not confirmed: the grab closes it as
// Cancel does, which takes the lists back (the check boxes, quality and pen width are kept by
// Cancel itself), so the grab runs with the capture mode and hot key as they were.
TEST_F(GrabCommandTest, APropertiesDialogClosedByAGrabKeepsItsListsUnapplied) {
    QWidget mainWindow;
    command.setMainWindow(&mainWindow);
    TfrmEmailProperties editor(settings.accounts());
    TfrmProperties properties(settings, editor, nullptr, &mainWindow);
    const Settings::Values before = settings.values();
    properties.setModal(true);
    properties.show();
    // Moving to the other of the first two entries changes the mode without confirming the dialog.
    properties.cbCaptureMode->setCurrentIndex(1 - properties.cbCaptureMode->currentIndex());
    properties.cbHotKey->setCurrentIndex(properties.cbHotKey->findText("Ctrl+Alt+S"));
    ASSERT_NE(properties.captureModeText(), before.captureMode);
    ASSERT_NE(properties.hotKeyText(), before.hotKey);

    ASSERT_TRUE(command.grab());
    EXPECT_FALSE(properties.isVisible());
    EXPECT_EQ(properties.result(), QDialog::Rejected);
    EXPECT_EQ(settings.values().captureMode, before.captureMode);
    EXPECT_EQ(settings.values().hotKey, before.hotKey);
    EXPECT_EQ(properties.captureModeText(), before.captureMode) << "the dialog shows the change";
}

TEST_F(GrabCommandTest, CursorIsBackAfterAGrab) {
    ASSERT_TRUE(command.grab());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

namespace {

class RegionGrabTest : public GrabCommandTest {
  protected:
    RegionGrabTest() {
        // The picker records each frozen picture and answers only when the test calls choose or
        // cancel.
        command.setRegionPicker(&picker);
        setMode(GrabCommand::Region);
    }
    ScriptedRegionPicker picker;
};

}  // namespace

TEST_F(RegionGrabTest, TheChosenRectangleOfTheFrozenDesktopBecomesTheDocument) {
    EXPECT_FALSE(command.grab());  // the user is choosing
    EXPECT_TRUE(command.waiting());
    ASSERT_EQ(picker.pictures.size(), 1);
    // Region mode copies the whole desktop once, before any choice, and hands that picture to the
    // picker.
    EXPECT_EQ(screen->copies, QList<QRect>({QRect(0, 0, 320, 200)}));
    EXPECT_EQ(picker.pictures[0].size(), QSize(320, 200));
    EXPECT_TRUE(steps.isEmpty());
    // A second press meanwhile freezes nothing more.
    EXPECT_FALSE(command.grab(CaptureArea::WholeScreen));
    EXPECT_EQ(picker.pictures.size(), 1);

    picker.choose(QRect(30, 40, 64, 48));
    QCoreApplication::processEvents();  // the choice arrives
    EXPECT_FALSE(command.waiting());
    QCoreApplication::processEvents();  // the show request queued behind the grab
    EXPECT_EQ(steps, QStringList({"write screen01.sw q73", "working screen01.sw",
                                  "open screen01.sw", "show"}));
    ASSERT_EQ(written.size(), QSize(64, 48));
    EXPECT_EQ(written.pixel(0, 0), FakeScreenBackend::PixelAt(30, 40));
    // Because PixelAt encodes coordinates, the corners map back by the crop's origin: (63,47) is
    // (30+63, 40+47).
    EXPECT_EQ(written.pixel(63, 47), FakeScreenBackend::PixelAt(93, 87));
    EXPECT_EQ(target.opened.pixel(5, 6), FakeScreenBackend::PixelAt(35, 46));
    EXPECT_TRUE(grab.TheBMP.isNull());
    EXPECT_EQ(command.lastDocument(), dir.path() + "/screen01.sw");
}

TEST_F(RegionGrabTest, CancelledChoiceMakesNothingAndTheNextGrabWorks) {
    QWidget mainWindow;
    command.setMainWindow(&mainWindow);
    QDialog properties;
    properties.setModal(true);
    properties.show();

    EXPECT_FALSE(command.grab());
    // The cancel takes effect only after the event loop runs, so waiting is checked after
    // processEvents.
    picker.cancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(command.waiting());
    EXPECT_TRUE(steps.isEmpty());
    EXPECT_TRUE(QDir(dir.path()).isEmpty());
    EXPECT_TRUE(properties.isVisible());  // nothing else happens: the dialog stays

    EXPECT_FALSE(command.grab(CaptureArea::Region));
    EXPECT_EQ(picker.pictures.size(), 2);
    picker.choose(QRect(0, 0, 10, 10));
    QCoreApplication::processEvents();
    EXPECT_EQ(steps.first(), "write screen01.sw q73");
    // Only the completed grab closes the modal dialog.
    EXPECT_FALSE(properties.isVisible());
}

TEST_F(RegionGrabTest, ModesAndChoicesOverrideEachOther) {
    // A choice on the command line wins over the setting, both ways.
    ASSERT_TRUE(command.grab(CaptureArea::WholeScreen));
    EXPECT_EQ(written.size(), QSize(320, 200));
    EXPECT_TRUE(picker.pictures.isEmpty());
    setMode(GrabCommand::WholeScreen);
    EXPECT_FALSE(command.grab(CaptureArea::Region));
    EXPECT_EQ(picker.pictures.size(), 1);
    // Only the exact text is the region.
    picker.cancel();
    QCoreApplication::processEvents();
    // Lower-case "region" is not region mode, so the grab takes the 50x30 foreground window
    // instead.
    setMode(QStringLiteral("region"));
    screen->foreground = QRect(5, 5, 50, 30);
    ASSERT_TRUE(command.grab());
    EXPECT_EQ(written.size(), QSize(50, 30));
}

TEST_F(RegionGrabTest, NothingCopiedShowsNoOverlay) {
    // An empty desktop copies to a null picture, so no overlay is shown and the command does not
    // wait.
    screen->desktop = QRect();
    EXPECT_FALSE(command.grab());
    EXPECT_FALSE(command.waiting());
    EXPECT_TRUE(picker.pictures.isEmpty());
    screen->desktop = QRect(0, 0, 320, 200);
    EXPECT_FALSE(command.grab());
    EXPECT_EQ(picker.pictures.size(), 1);  // the failed one did not block the next
}
