/*
 * Drives CaptureController through fake hot-key and screen backends and through hook lambdas that
 * stand in for the document window. The fixture keeps raw pointers to the fakes before handing
 * their ownership to the controller, so tests can press the key and inspect screen copies later.
 * The hooks record opened document names and picture sizes. Grabs are checked only after the event
 * loop runs, because requests are queued rather than run at once.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSignalSpy>

#include "FakeHotKeyBackend.h"
#include "FakeScreenBackend.h"
#include "capture/CaptureController.h"
#include "capture/WaylandNotice.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"

namespace {

class CaptureControllerTest : public ::testing::Test {
  protected:
    CaptureControllerTest() {
        // The fake writes into keys, a member the controller cannot outlive, so registrations stay
        // readable during the test.
        auto hotKey = std::make_unique<FakeHotKeyBackend>(keys);
        fakeKey = hotKey.get();
        auto screenBackend = std::make_unique<FakeScreenBackend>();
        screen = screenBackend.get();
        // The 50x30 window differs from the fake's 320x200 desktop, so the size of the recorded
        // picture shows which area was grabbed.
        screen->foreground = QRect(0, 0, 50, 30);
        controller = std::make_unique<CaptureController>(hooks(), nullptr, std::move(hotKey),
                                                         std::move(screenBackend));
    }
    // Only a test that called setWayland clears the variable and the notice's state, so later
    // tests start outside a Wayland session.
    ~CaptureControllerTest() override {
        if (wayland) {
            qunsetenv("XDG_SESSION_TYPE");
            WaylandNotice::Reset();
        }
    }

    GrabCommand::Hooks hooks() {
        GrabCommand::Hooks h;
        // The page count grows with each opened document: none opened gives 1, so the first grab
        // is screen01.sw and the second screen02.sw.
        h.PageCount = [this] { return 1 + static_cast<int>(opened.size()); };
        h.CaptureMode = [] { return QStringLiteral("Whole Screen"); };
        h.WriteCaptureDocument = [](const QString&, const QImage&, int) {};
        h.OpenCaptureDocument = [this](const QString& name, const QImage& picture) {
            // Keeps only the part after the last slash, so expectations need not know the
            // temporary folder.
            opened << name.section('/', -1);
            sizes << picture.size();
        };
        h.TempFolder = [this] { return dir.path() + "/"; };
        return h;
    }
    void setWayland() {
        wayland = true;
        qputenv("XDG_SESSION_TYPE", "wayland");
        // Resetting after the variable is set lets this test see the notice even if an earlier
        // test already triggered it.
        WaylandNotice::Reset();
    }

    TempDir dir;
    FakeHotKeyBackend::Log keys;
    FakeHotKeyBackend* fakeKey = nullptr;
    FakeScreenBackend* screen = nullptr;
    std::unique_ptr<CaptureController> controller;
    QStringList opened;
    QList<QSize> sizes;
    bool wayland = false;
};

}  // namespace

TEST_F(CaptureControllerTest, HotKeySettingSwitchesTheKeyOnAndPressesGrab) {
    controller->ApplyHotKeyText(QStringLiteral("Ctrl+Alt+S"));
    EXPECT_TRUE(controller->HK().registered());
    EXPECT_EQ(keys.claimed, 0xC053);
    QSignalSpy spy(controller.get(), &CaptureController::grabbed);
    fakeKey->press();
    // The press is handled through the event loop, so nothing is opened until the queued events
    // run.
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList({"screen01.sw"}));
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy.at(0).at(0).toString(), dir.path() + "/screen01.sw");

    // Text that names no key leaves nothing registered.
    controller->ApplyHotKeyText(QStringLiteral("No such key"));
    EXPECT_FALSE(controller->HK().registered());
}

TEST_F(CaptureControllerTest, CommandLineRequestsRunFromTheEventLoop) {
    controller->RequestGrab(CaptureArea::ForegroundWindow);
    EXPECT_TRUE(opened.isEmpty());
    QCoreApplication::processEvents();
    controller->RequestGrab(CaptureArea::WholeScreen);
    QCoreApplication::processEvents();
    EXPECT_EQ(opened, QStringList({"screen01.sw", "screen02.sw"}));
    // The foreground request gives the 50x30 window and the whole-screen request the 320x200
    // desktop, in request order.
    EXPECT_EQ(sizes, QList<QSize>({QSize(50, 30), QSize(320, 200)}));
}

TEST_F(CaptureControllerTest, WaylandSessionIsToldOnceAndNeverGrabs) {
    setWayland();
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Ok);
    controller->ApplyHotKeyText(QStringLiteral("Ctrl+A"));
    QCoreApplication::processEvents();
    controller->RequestGrab(CaptureArea::FromSetting);
    QCoreApplication::processEvents();
    // The hot-key setting and the grab request together produce a single prompt, the notice text.
    ASSERT_EQ(prompts.askedTexts(), QStringList({WaylandNotice::Text()}));
    EXPECT_TRUE(WaylandNotice::Text().contains("shotwire --grab"));
    EXPECT_TRUE(opened.isEmpty());
    // No screen copy was even attempted, not just no document made.
    EXPECT_TRUE(screen->copies.isEmpty());
}
