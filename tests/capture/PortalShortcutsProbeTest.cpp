/*
 * Replays the start of the program in a Wayland session against a portal that answers only when
 * the test says so. The shortcuts probe asks, WaylandNotice waits on its answer, and a
 * PortalHotKeyBackend waits on the probe before it binds. The tests check that the event loop
 * keeps running while the question is out and that binding starts only after the portal offers
 * global shortcuts. They also check that a portal lacking them, or silent past the bound, gets one
 * notice and leaves the key failed.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QTimer>

#include "PrivateSessionBus.h"
#include "ScriptedLatePortal.h"
#include "capture/TfisHotKey.h"
#include "capture/WaylandNotice.h"
#include "capture/wayland/PortalHotKeyBackend.h"
#include "capture/wayland/PortalShortcutsProbe.h"
#include "common/ScriptedPrompts.h"
#include "common/WaitFor.h"
#include "settings/Settings.h"
#include "util/ShortcutText.h"

namespace {

using Answer = PortalShortcutsProbe::Answer;
using State = PortalHotKeyBackend::State;

constexpr std::uint16_t CtrlShiftF11 = ShortcutText::Ctrl | ShortcutText::Shift | 0x7A;

// What the program starts in a Wayland session, against a portal that answers when the
// test says: the question, the hot key waiting on it, the notice and the Properties field.
class PortalShortcutsProbeTest : public ::testing::Test {
  protected:
    PortalShortcutsProbeTest()
        : portal(bus.connect(QStringLiteral("portal"))),
          client(bus.connect(QStringLiteral("app"))) {}

    void SetUp() override {
        ASSERT_TRUE(bus.started());
        ASSERT_TRUE(portal.registered());
        // Reset is called on the class before and after each test, so no test sees notice state
        // left by another.
        WaylandNotice::Reset();
        prompts.answer(Prompts::Button::Ok);
    }
    void TearDown() override { WaylandNotice::Reset(); }

    // Starts as the program does; returns once the start is done, whatever the portal does.
    void start(int boundMs) {
        // Asked before the backend is made; awaitOffer below ties the backend to this probe's
        // answer.
        probe.ask(client, boundMs);
        WaylandNotice::showWhenDesktopOwnsKey(settings, probe, true);
        WaylandNotice::WhenDesktopOwnsKey(probe, &settings, [this] { ++fieldTold; });
        auto backend = std::make_unique<PortalHotKeyBackend>(client);
        backend->awaitOffer(probe);
        hotKeyBackend = backend.get();
        hotKey = std::make_unique<TfisHotKey>(std::move(backend));
        hotKey->setKey(CtrlShiftF11);
        hotKey->setEnabled(true);
    }

    PrivateSessionBus bus;
    ScriptedLatePortal portal;
    QDBusConnection client;
    PortalShortcutsProbe probe;
    ScriptedPrompts prompts;
    Settings settings;
    PortalHotKeyBackend* hotKeyBackend = nullptr;
    std::unique_ptr<TfisHotKey> hotKey;
    int fieldTold = 0;
};

}  // namespace

TEST_F(PortalShortcutsProbeTest, TheStartGoesOnWhileThePortalIsSlowAndTheKeyIsBoundOnItsAnswer) {
    // A 60000 bound keeps the probe Unknown for the whole test unless the portal answers.
    start(60000);
    EXPECT_EQ(probe.answer(), Answer::Unknown);

    // The event loop runs while the question is out: a timer of the window fires.
    bool windowServed = false;
    QTimer::singleShot(0, [&] { windowServed = true; });
    ASSERT_TRUE(waitFor([&] { return portal.questions == 1 && windowServed; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(portal.sessionsAsked, 0) << "bound before the portal said it can";
    EXPECT_EQ(probe.answer(), Answer::Unknown);

    // Version 1 makes the probe Offered, and only then does the backend ask for a session and
    // reach Creating.
    portal.answerVersion(1);
    ASSERT_TRUE(waitFor([&] { return portal.sessionsAsked == 1; }));
    EXPECT_EQ(probe.answer(), Answer::Offered);
    EXPECT_EQ(hotKeyBackend->state(), State::Creating);
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(settings.values().hotKeyHelpShown);
    EXPECT_EQ(fieldTold, 0);
}

TEST_F(PortalShortcutsProbeTest, APortalWithoutShortcutsOrSilentPastTheBoundGetsTheNoticeOnce) {
    struct Case {
        const char* name;
        std::function<void(ScriptedLatePortal&)> answer;
    };
    const Case cases[] = {
        {"version 0", [](ScriptedLatePortal& p) { p.answerVersion(0); }},
        {"no such interface", [](ScriptedLatePortal& p) { p.answerUnknownInterface(); }},
        {"no answer", [](ScriptedLatePortal&) {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Called by hand so each case starts with the notice reset, since TearDown otherwise runs
        // only once, after the whole test.
        PortalShortcutsProbeTest::TearDown();
        PortalShortcutsProbe fresh;
        Settings freshSettings;
        ScriptedPrompts told;
        told.answer(Prompts::Button::Ok);
        int field = 0;
        // A 300 bound lets the no-answer case become Lacking without the portal ever replying.
        fresh.ask(client, 300);
        WaylandNotice::showWhenDesktopOwnsKey(freshSettings, fresh, true);
        WaylandNotice::WhenDesktopOwnsKey(fresh, &freshSettings, [&] { ++field; });
        PortalHotKeyBackend backend(client);
        backend.awaitOffer(fresh);
        // While the probe has not answered, registerKey accepts the key; after Lacking it refuses
        // it.
        EXPECT_TRUE(backend.registerKey(CtrlShiftF11));
        ASSERT_TRUE(waitFor([&] { return portal.questions > 0; }));
        c.answer(portal);

        ASSERT_TRUE(waitFor([&] { return !told.asked().empty() && field == 1; }));
        EXPECT_EQ(fresh.answer(), Answer::Lacking);
        EXPECT_TRUE(told.asked()[0].message.text.contains(
            QStringLiteral("the command \"shotwire --grab\"")));
        EXPECT_TRUE(freshSettings.values().hotKeyHelpShown);
        EXPECT_EQ(backend.state(), State::Failed);
        EXPECT_FALSE(backend.registerKey(CtrlShiftF11));
        QCoreApplication::processEvents();
        EXPECT_EQ(told.asked().size(), 1u) << "the key's failure is told on top of the notice";
        EXPECT_EQ(portal.sessionsAsked, 0);
        // Reset so the next case's wait for a question is not met by this case's question.
        portal.questions = 0;
        portal.answerVersion(1);  // a late answer after the bound changes nothing
    }
}
