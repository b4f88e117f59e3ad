/*
 * Tests GrabCommand over a backend that answers later, as a desktop portal does. grab() returns
 * false while the request is outstanding. The document is written and opened only when the fake's
 * answer brings a picture; a refusal instead prompts with its text, or stays silent when there is
 * none. In region mode the whole screen is requested, the picture goes to a scripted picker, and
 * the chosen rectangle is cut out. The fixture turns the grabbed signal into a "show" step, whose
 * queued arrival can be told apart from the steps made directly.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QGuiApplication>

#include "FakeDeferredScreenBackend.h"
#include "RecordingGrabTarget.h"
#include "ScriptedRegionPicker.h"
#include "capture/GrabCommand.h"
#include "common/ScriptedPrompts.h"
#include "settings/Settings.h"

namespace {

// Columns alternate colour, blue on even and red on odd, so a pixel of a crop shows whether its
// source column was odd or even.
QImage stripes(int width, int height) {
    QImage picture(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            picture.setPixel(x, y, x % 2 ? qRgb(200, 10, 10) : qRgb(10, 10, 200));
        }
    }
    return picture;
}

class DeferredGrabCommandTest : public ::testing::Test {
  protected:
    // Members initialise in declaration order: settings and target exist before command uses them,
    // and grab takes the backend from makeBackend.
    DeferredGrabCommandTest() : grab(makeBackend()), command(grab, settings, target) {
        Settings::Values v = settings.values();
        v.captureMode = GrabCommand::WholeScreen;
        // Quality 61 shows up as q61 in every write step, tying each step to this setting.
        v.jpegQuality = 61;
        settings.commit(v);
        QObject::connect(&command, &GrabCommand::grabbed,
                         [this] { target.steps << QStringLiteral("show"); });
    }

    std::unique_ptr<ScreenBackend> makeBackend() {
        auto backend = std::make_unique<FakeDeferredScreenBackend>();
        screen = backend.get();
        return backend;
    }

    Settings settings;
    RecordingGrabTarget target;
    // Declared before grab, so its default null runs before makeBackend assigns it and cannot
    // overwrite the pointer.
    FakeDeferredScreenBackend* screen = nullptr;
    tScreenGrab grab;
    GrabCommand command;
};

}  // namespace

TEST_F(DeferredGrabCommandTest, DocumentIsMadeWhenThePictureArrives) {
    // False here means nothing has been made yet, not failure: the command is waiting for the
    // backend's answer.
    EXPECT_FALSE(command.grab());
    EXPECT_TRUE(command.waiting());
    EXPECT_TRUE(target.steps.isEmpty());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);  // no hourglass while a person picks
    // A second press while the portal is asked starts nothing more.
    EXPECT_FALSE(command.grab(CaptureArea::ForegroundWindow));
    // Only the first request reached the backend; the foreground request was dropped, not queued.
    EXPECT_EQ(screen->requests, QList<CaptureArea>({CaptureArea::WholeScreen}));

    screen->answer(stripes(30, 20));
    // Write, working and open happen inside answer(), while show arrives only after processEvents.
    EXPECT_FALSE(command.waiting());
    EXPECT_EQ(target.steps,
              QStringList({"write screen01.sw q61", "working screen01.sw", "open screen01.sw"}));
    QCoreApplication::processEvents();
    EXPECT_EQ(target.steps.last(), "show");
    ASSERT_EQ(target.written.size(), QSize(30, 20));
    EXPECT_EQ(target.written.pixel(0, 7), qRgb(10, 10, 200));
    EXPECT_EQ(target.written.pixel(29, 19), qRgb(200, 10, 10));
    EXPECT_EQ(target.opened.pixel(1, 0), qRgb(200, 10, 10));
    EXPECT_TRUE(grab.TheBMP.isNull());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);

    EXPECT_FALSE(command.grab(CaptureArea::ForegroundWindow));
    EXPECT_EQ(screen->requests.last(), CaptureArea::ForegroundWindow);
    screen->answer(stripes(4, 4));
    // Indices 0 to 3 are the first grab's write, working, open and show, so index 4 is the second
    // grab's write, named screen02.sw.
    EXPECT_EQ(target.steps.at(4), "write screen02.sw q61");
}

TEST_F(DeferredGrabCommandTest, RefusalIsToldAndMakesNoTab) {
    struct Case {
        const char* name;
        QString failure;
        bool told;
    };
    // A failure with no text is a silent refusal, so no answer is scripted and no prompt is
    // expected.
    const Case cases[] = {
        {"cancelled", QStringLiteral("The screen grab was cancelled; no picture was taken."), true},
        {"time-out", QStringLiteral("did not answer within 10 seconds"), true},
        {"silent", QString(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedPrompts prompts;
        if (c.told) {
            prompts.answer(Prompts::Button::Ok);
        }
        command.grab();
        screen->answer(QImage(), c.failure);
        QCoreApplication::processEvents();
        // A refusal makes no steps and uses no name, so the later success is still screen01.sw.
        EXPECT_TRUE(target.steps.isEmpty());
        EXPECT_FALSE(command.waiting());
        EXPECT_EQ(prompts.askedTexts(), c.told ? QStringList{c.failure} : QStringList{});
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
    // The refused grabs leave the command ready for the next.
    command.grab();
    screen->answer(stripes(2, 2));
    EXPECT_EQ(target.steps.first(), "write screen01.sw q61");
}

TEST_F(DeferredGrabCommandTest, RegionIsChosenOnThePortalsWholeScreen) {
    ScriptedRegionPicker picker;
    command.setRegionPicker(&picker);
    EXPECT_FALSE(command.grab(CaptureArea::Region));
    // The portal is asked for the whole screen, not for a window the user points at.
    EXPECT_EQ(screen->requests, QList<CaptureArea>({CaptureArea::WholeScreen}));
    EXPECT_TRUE(picker.pictures.isEmpty());

    screen->answer(stripes(30, 20));
    // Still waiting after the picture arrives, because the picker has not answered yet.
    EXPECT_TRUE(command.waiting());
    ASSERT_EQ(picker.pictures.size(), 1);
    EXPECT_EQ(picker.pictures[0].size(), QSize(30, 20));
    EXPECT_TRUE(target.steps.isEmpty());
    picker.choose(QRect(3, 2, 5, 4));
    QCoreApplication::processEvents();
    ASSERT_EQ(target.written.size(), QSize(5, 4));
    EXPECT_EQ(target.written.pixel(0, 0), qRgb(200, 10, 10));  // column 3 is odd
    EXPECT_EQ(target.written.pixel(1, 0), qRgb(10, 10, 200));
    EXPECT_EQ(target.steps.first(), "write screen01.sw q61");

    // A cancelled choice leaves nothing, and the next whole-screen grab is one again.
    EXPECT_FALSE(command.grab(CaptureArea::Region));
    screen->answer(stripes(30, 20));
    picker.cancel();
    QCoreApplication::processEvents();
    EXPECT_FALSE(command.waiting());
    // The four steps are the first grab's write, working, open and show; the cancelled choice
    // added none.
    EXPECT_EQ(target.steps.size(), 4);
    EXPECT_FALSE(command.grab(CaptureArea::WholeScreen));
    screen->answer(stripes(30, 20));
    EXPECT_EQ(target.written.size(), QSize(30, 20));
    // The whole-screen grab wrote the full 30x20 picture without the picker, whose count stays at
    // the two region grabs.
    EXPECT_EQ(picker.pictures.size(), 2);
}
