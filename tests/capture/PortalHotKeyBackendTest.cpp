/*
 * Exercises PortalHotKeyBackend as TfisHotKey uses it, through the installed portal frontend to a
 * scripted GlobalShortcuts desktop, all on a private bus. hotKey builds the backend, keeps a plain
 * pointer to it for state checks and counts OnHotKey signals. settled waits until binding ends in
 * Bound or Failed. press sends activations through the desktop and uses a trailing fence shortcut
 * to know they have all arrived. The tests cover binding, pressing, rebinding to a new key,
 * switching off, and the one-time message when the desktop refuses or stays silent.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QDeadlineTimer>

#include "PortalFrontend.h"
#include "PrivateSessionBus.h"
#include "ScriptedShortcutsBackend.h"
#include "ShortcutSignalSpy.h"
#include "capture/TfisHotKey.h"
#include "capture/wayland/PortalHotKeyBackend.h"
#include "capture/wayland/PortalShortcutsProbe.h"
#include "common/ScriptedPrompts.h"
#include "common/WaitFor.h"
#include "util/ShortcutText.h"

namespace {

using State = PortalHotKeyBackend::State;
using Answer = ScriptedShortcutsBackend::Answer;

// Ctrl and Shift over this key code; the tests expect the desktop to receive it as CTRL+SHIFT+F11.
constexpr std::uint16_t CtrlShiftF11 = ShortcutText::Ctrl | ShortcutText::Shift | 0x7A;
// Expected on the desktop as CTRL+ALT+p, with the letter in lower case.
constexpr std::uint16_t CtrlAltP = ShortcutText::Ctrl | ShortcutText::Alt | 'P';

// The real portal frontend between the program and a scripted desktop service, all on a
// bus of the test's own.
class PortalHotKeyBackendTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so the desktop owns its bus name before the frontend
    // starts, and the spy listens on the same client connection the backend is given.
    PortalHotKeyBackendTest()
        : desktop(bus.connect(QStringLiteral("desktop"))),
          frontend(bus.address(), ScriptedShortcutsBackend::BusName,
                   QStringLiteral("org.freedesktop.impl.portal.GlobalShortcuts")),
          client(bus.connect(QStringLiteral("client"))),
          spy(client) {}

    void SetUp() override {
        ASSERT_TRUE(bus.started());
        ASSERT_TRUE(desktop.registered());
        // The frontend's merged output is printed when it failed to start.
        ASSERT_TRUE(frontend.started()) << frontend.log().toStdString();
    }

    // The program's hot key on this bus, switched on with `key`.
    std::unique_ptr<TfisHotKey> hotKey(std::uint16_t key, int timeoutMs = 10000) {
        // The backend is handed to the TfisHotKey; portal keeps only a plain pointer for reading
        // the state and the bound trigger.
        auto backend = std::make_unique<PortalHotKeyBackend>(client);
        backend->setTimeouts(timeoutMs, timeoutMs);
        portal = backend.get();
        auto key_ = std::make_unique<TfisHotKey>(std::move(backend));
        QObject::connect(key_.get(), &TfisHotKey::OnHotKey, [this] { ++presses; });
        key_->setKey(key);
        key_->setEnabled(true);
        return key_;
    }

    bool settled() {
        // Failed also ends the wait, so failing cases return at once instead of running out the
        // wait.
        return waitFor(
            [this] { return portal->state() == State::Bound || portal->state() == State::Failed; });
    }

    // Presses `id` on `session`, then a shortcut the program never asked for; once that
    // one has reached the client, every press before it has been handled.
    void press(const QString& session, const QString& id) {
        // The spy counts every activation the client hears, the program's ids and others alike, so
        // heard + 2 covers both the press and the fence.
        const qsizetype heard = spy.ids.size();
        desktop.activate(session, id);
        desktop.activate(session, QStringLiteral("fence"));
        ASSERT_TRUE(waitFor([&] { return spy.ids.size() >= heard + 2; }));
        // Runs pending events once, so work queued by the press has happened before presses is
        // read.
        QCoreApplication::processEvents();
    }

    // One session, and in it the program's one shortcut asking for Ctrl+Shift+F11.
    void expectBoundToCtrlShiftF11() {
        // Fatal checks inside a helper only return from it, so callers wrap it in
        // ASSERT_NO_FATAL_FAILURE to stop the test.
        ASSERT_EQ(portal->state(), State::Bound);
        ASSERT_EQ(desktop.sessions.size(), 1);
        ASSERT_EQ(desktop.bindings.size(), 1);
        EXPECT_EQ(desktop.bindings[0].session, desktop.sessions[0]);
        EXPECT_EQ(desktop.bindings[0].id, QStringLiteral("grab"));
        EXPECT_EQ(desktop.bindings[0].preferredTrigger, QStringLiteral("CTRL+SHIFT+F11"));
        EXPECT_EQ(portal->boundTrigger(), QStringLiteral("Press CTRL+SHIFT+F11"));
    }

    PrivateSessionBus bus;
    ScriptedShortcutsBackend desktop;
    PortalFrontend frontend;
    QDBusConnection client;
    ShortcutSignalSpy spy;
    PortalHotKeyBackend* portal = nullptr;
    int presses = 0;
};

}  // namespace

TEST_F(PortalHotKeyBackendTest, TheBusOffersGlobalShortcutsThroughTheFrontend) {
    PortalShortcutsProbe probe;
    probe.ask(client, 10000);
    EXPECT_TRUE(waitFor([&] { return probe.answer() != PortalShortcutsProbe::Answer::Unknown; }));
    EXPECT_EQ(probe.answer(), PortalShortcutsProbe::Answer::Offered);
}

TEST_F(PortalHotKeyBackendTest, BindAsksForTheHotKeyAndOnePressMakesOneGrab) {
    const auto key = hotKey(CtrlShiftF11);
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(expectBoundToCtrlShiftF11());
    EXPECT_FALSE(desktop.bindings[0].description.isEmpty());

    press(desktop.sessions[0], QStringLiteral("grab"));
    EXPECT_EQ(presses, 1);
    press(desktop.sessions[0], QStringLiteral("grab"));
    EXPECT_EQ(presses, 2);
}

TEST_F(PortalHotKeyBackendTest, AnotherShortcutMakesNoGrab) {
    const auto key = hotKey(CtrlShiftF11);
    ASSERT_TRUE(settled());
    // This id was never registered by the program, so it must not count as a press.
    press(desktop.sessions[0], QStringLiteral("other"));
    EXPECT_EQ(presses, 0);
}

TEST_F(PortalHotKeyBackendTest, ANewHotKeyClosesTheSessionAndBindsTheNewKey) {
    const auto key = hotKey(CtrlShiftF11);
    ASSERT_TRUE(settled());
    // Changing the key while enabled makes a second session, binds the new trigger there and
    // closes the first; presses on the new session still count.
    key->setKey(CtrlAltP);
    ASSERT_TRUE(waitFor([&] { return desktop.bindings.size() == 2; }));
    ASSERT_TRUE(settled());
    ASSERT_EQ(desktop.sessions.size(), 2);
    EXPECT_EQ(desktop.bindings[1].session, desktop.sessions[1]);
    EXPECT_EQ(desktop.bindings[1].preferredTrigger, QStringLiteral("CTRL+ALT+p"));
    ASSERT_TRUE(waitFor([&] { return !desktop.closedSessions.isEmpty(); }));
    EXPECT_EQ(desktop.closedSessions, QStringList{desktop.sessions[0]});

    press(desktop.sessions[1], QStringLiteral("grab"));
    EXPECT_EQ(presses, 1);
}

TEST_F(PortalHotKeyBackendTest, ADesktopThatBindsWithTheSessionIsNotAskedToBindAgain) {
    desktop.bindsAtCreate = true;
    const auto key = hotKey(CtrlShiftF11);
    ASSERT_TRUE(settled());
    ASSERT_NO_FATAL_FAILURE(expectBoundToCtrlShiftF11());
    // With bindsAtCreate, the desktop records the binding when the session is made, so the backend
    // must not call bind as well, neither at first nor after the key changes.
    EXPECT_EQ(desktop.bindCalls, 0);
    press(desktop.sessions[0], QStringLiteral("grab"));
    EXPECT_EQ(presses, 1);

    key->setKey(CtrlAltP);
    ASSERT_TRUE(waitFor([&] { return desktop.bindings.size() == 2; }));
    ASSERT_TRUE(settled());
    ASSERT_EQ(desktop.sessions.size(), 2);
    EXPECT_EQ(desktop.bindings[1].session, desktop.sessions[1]);
    EXPECT_EQ(desktop.bindings[1].preferredTrigger, QStringLiteral("CTRL+ALT+p"));
    EXPECT_EQ(desktop.bindCalls, 0);
    press(desktop.sessions[1], QStringLiteral("grab"));
    EXPECT_EQ(presses, 2);
}

TEST_F(PortalHotKeyBackendTest, SwitchingTheHotKeyOffClosesTheSession) {
    const auto key = hotKey(CtrlShiftF11);
    ASSERT_TRUE(settled());
    // Disabling gives the session back to the desktop and leaves the backend Idle rather than
    // Failed.
    key->setEnabled(false);
    ASSERT_TRUE(waitFor([&] { return !desktop.closedSessions.isEmpty(); }));
    EXPECT_EQ(desktop.closedSessions, QStringList{desktop.sessions[0]});
    EXPECT_EQ(portal->state(), State::Idle);
}

TEST_F(PortalHotKeyBackendTest, RefusalOrSilenceIsToldOnceAndTheKeyStaysSilent) {
    struct Case {
        const char* name;
        Answer create;
        Answer bind;
        const char* told;
    };
    // Each case fails either session creation or binding. Never, together with the 400 passed to
    // hotKey, turns silence into a timeout message.
    const Case cases[] = {
        {"session cancelled", Answer::Cancelled, Answer::Granted, "the request was cancelled"},
        {"session refused", Answer::Failed, Answer::Granted, "the desktop refused it (code 2)"},
        {"session never", Answer::Never, Answer::Granted, "it did not answer within 1 second"},
        {"bind cancelled", Answer::Granted, Answer::Cancelled, "the request was cancelled"},
        {"bind refused", Answer::Granted, Answer::Failed, "the desktop refused it (code 2)"},
        {"bind never", Answer::Granted, Answer::Never, "it did not answer within 1 second"},
        {"bind answered with nothing bound", Answer::Granted, Answer::GrantedNothing,
         "the desktop answered without binding the key"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        desktop.createAnswer = c.create;
        desktop.bindAnswer = c.bind;
        ScriptedPrompts prompts;
        prompts.answer(Prompts::Button::Ok);
        const auto key = hotKey(CtrlShiftF11, 400);
        ASSERT_TRUE(settled());
        EXPECT_EQ(portal->state(), State::Failed);
        ASSERT_TRUE(waitFor([&] { return !prompts.asked().empty(); }));
        ASSERT_EQ(prompts.asked().size(), 1u);
        // The one message shown must name the trigger in parentheses, the reason from the case and
        // the shotwire --grab command.
        const QString text = prompts.asked()[0].message.text;
        EXPECT_TRUE(text.contains(QStringLiteral("(CTRL+SHIFT+F11)"))) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromLatin1(c.told))) << text.toStdString();
        EXPECT_TRUE(text.contains(QStringLiteral("\"shotwire --grab\""))) << text.toStdString();

        // A second try that fails the same way is not told again.
        key->setKey(CtrlAltP);
        ASSERT_TRUE(settled());
        // Gives a second prompt, if one were queued, the chance to appear before the count.
        QCoreApplication::processEvents();
        EXPECT_EQ(prompts.asked().size(), 1u);

        // A session the desktop made is given back, so no press of it can come.
        if (c.create == Answer::Granted) {
            // Both the first and the second try made a session, and both must be closed, in the
            // order they were made.
            ASSERT_TRUE(waitFor([&] { return desktop.closedSessions.size() == 2; }));
            EXPECT_EQ(desktop.closedSessions, desktop.sessions);
        }
        // Cleared so the next case starts with empty records; this pass's key is destroyed at the
        // end of the iteration.
        desktop.sessions.clear();
        desktop.bindings.clear();
        desktop.closedSessions.clear();
    }
}
