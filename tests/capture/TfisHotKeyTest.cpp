/*
 * Tests TfisHotKey over a FakeHotKeyBackend that writes each system call into a shared Log, so
 * each test compares the call sequence, the key left claimed and registered(). A table of
 * ScriptCase scripts covers how settings changes map to register and unregister calls. The
 * remaining tests check that presses arrive only through the event loop, that a refused
 * combination stays silent, that a press queued before destruction is dropped, and how the null
 * and platform-chosen backends behave.
 */
#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QSignalSpy>
#include <functional>

#include "FakeHotKeyBackend.h"
#include "capture/NullHotKeyBackend.h"
#include "capture/TfisHotKey.h"
#include "util/ShortcutText.h"

namespace {

class TfisHotKeyTest : public ::testing::Test {
  protected:
    // The hot key owns the backend, so fake dangles once the hot key is destroyed; log lives in
    // the fixture and outlives both.
    std::unique_ptr<TfisHotKey> make() {
        auto backend = std::make_unique<FakeHotKeyBackend>(log);
        fake = backend.get();
        return std::make_unique<TfisHotKey>(std::move(backend));
    }
    FakeHotKeyBackend::Log log;
    FakeHotKeyBackend* fake = nullptr;
};

}  // namespace

TEST_F(TfisHotKeyTest, StartsDisabledOnCtrlF12AndClaimsNothing) {
    auto hk = make();
    EXPECT_FALSE(hk->Enabled());
    // The default key, which ShortcutText prints as Ctrl+F12.
    EXPECT_EQ(hk->Key(), 0x407B);
    EXPECT_EQ(ShortcutText::ShortCutToText(hk->Key()), "Ctrl+F12");
    EXPECT_FALSE(hk->registered());
    EXPECT_TRUE(log.calls.isEmpty());
}

// What the settings do to the hot key, and the system calls that must follow. A script may
// check the log on the way; `alive` says whether the hot key still exists at the end.
struct ScriptCase {
    // calls lists the log entries expected in order, claimed is the key the log holds at the end
    // (0 when none), and registered is checked only when alive is true.
    const char* name;
    std::function<void(std::unique_ptr<TfisHotKey>&, FakeHotKeyBackend::Log&)> script;
    QStringList calls;
    bool alive;
    bool registered;
    std::uint16_t claimed;
};

class HotKeyScriptTest : public TfisHotKeyTest, public ::testing::WithParamInterface<ScriptCase> {};

TEST_P(HotKeyScriptTest, SystemCallsFollowTheSettings) {
    const ScriptCase& c = GetParam();
    auto hk = make();
    c.script(hk, log);
    EXPECT_EQ(log.calls, c.calls);
    EXPECT_EQ(log.claimed, c.claimed);
    // ASSERT stops the test before dereferencing a hot key the script has reset.
    ASSERT_EQ(hk != nullptr, c.alive);
    if (hk) {
        EXPECT_EQ(hk->registered(), c.registered);
    }
}

using Log = FakeHotKeyBackend::Log;
using Key = std::unique_ptr<TfisHotKey>;

INSTANTIATE_TEST_SUITE_P(
    Cases, HotKeyScriptTest,
    ::testing::Values(ScriptCase{"SettingsSwitchItOnWithTheirKey",
                                 [](Key& hk, Log&) {
                                     // The text goes through ShortcutText, and the log writes the
                                     // claimed key in lower-case hex, as in "register 4041".
                                     hk->setKey(ShortcutText::TextToShortCut("Ctrl+A"));
                                     hk->setEnabled(true);
                                 },
                                 {"register 4041"},
                                 true,
                                 true,
                                 0x4041},
                      ScriptCase{"ChangingTheKeyReRegistersSameKeyDoesNothing",
                                 [](Key& hk, Log& log) {
                                     hk->setKey(0x4041);
                                     hk->setEnabled(true);
                                     // The log is cleared so that setting the same key again can
                                     // be shown to cause no call.
                                     log.calls.clear();
                                     hk->setKey(0x4041);
                                     EXPECT_TRUE(log.calls.isEmpty());
                                     // A new key while enabled gives an unregister followed by a
                                     // register, in that order.
                                     hk->setKey(0xC053);
                                 },
                                 {"unregister", "register c053"},
                                 true,
                                 true,
                                 0xC053},
                      ScriptCase{"ChangingTheKeyWhileDisabledOnlyStoresIt",
                                 [](Key& hk, Log& log) {
                                     hk->setKey(0xC053);
                                     EXPECT_TRUE(log.calls.isEmpty());
                                     // loaded() while disabled asks the system for nothing either.
                                     hk->loaded();
                                     EXPECT_TRUE(log.calls.isEmpty());
                                     hk->setEnabled(true);
                                 },
                                 {"register c053"},
                                 true,
                                 true,
                                 0xC053},
                      ScriptCase{"DisablingAndDestructionRelease",
                                 [](Key& hk, Log&) {
                                     hk->setEnabled(true);
                                     hk->setEnabled(true);  // already claimed: not asked twice
                                     hk->setEnabled(false);
                                     EXPECT_FALSE(hk->registered());
                                     hk->setEnabled(true);
                                     // Destroying the hot key while it is claimed logs unregister
                                     // and then destroyed, leaving nothing claimed.
                                     hk.reset();
                                 },
                                 {"register 407b", "unregister", "register 407b", "unregister",
                                  "destroyed"},
                                 false,
                                 false,
                                 0},
                      ScriptCase{"UnknownTextGivesNoHotKeyAndNoSystemCall",
                                 [](Key& hk, Log&) {
                                     // Unknown text yields key 0, and enabling with key 0 makes no
                                     // system call.
                                     hk->setKey(ShortcutText::TextToShortCut("Ctrl+Banana"));
                                     hk->setEnabled(true);
                                     EXPECT_EQ(hk->Key(), 0);
                                 },
                                 {},
                                 true,
                                 false,
                                 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(TfisHotKeyTest, PressesArriveFromTheEventLoop) {
    auto hk = make();
    hk->setEnabled(true);
    QSignalSpy spy(hk.get(), &TfisHotKey::OnHotKey);
    fake->press();
    EXPECT_EQ(spy.count(), 0);  // not from inside the system's event dispatch
    QCoreApplication::processEvents();
    ASSERT_EQ(spy.count(), 1);
    // The signal carries the hot key that was pressed.
    EXPECT_EQ(spy.at(0).at(0).value<TfisHotKey*>(), hk.get());
}

TEST_F(TfisHotKeyTest, RefusedCombinationStaysSilentUntilAnotherIsChosen) {
    // The fake refuses this one combination: the register call is still logged, but nothing is
    // claimed.
    log.refused = 0x4041;
    auto hk = make();
    QSignalSpy spy(hk.get(), &TfisHotKey::OnHotKey);
    hk->setKey(0x4041);
    hk->setEnabled(true);
    EXPECT_FALSE(hk->registered());
    fake->press();
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);
    hk->setKey(0xC053);
    // Choosing another key retries at once, and no unregister appears in the log because nothing
    // was held.
    EXPECT_TRUE(hk->registered());
    EXPECT_EQ(log.calls, QStringList({"register 4041", "register c053"}));
}

TEST_F(TfisHotKeyTest, PressQueuedBeforeDestructionIsDropped) {
    // The listener outlives the hot key, so a press delivered late would still be heard.
    QObject listener;
    int heard = 0;
    auto hk = make();
    QObject::connect(hk.get(), &TfisHotKey::OnHotKey, &listener, [&] { ++heard; });
    hk->setEnabled(true);
    fake->press();
    fake->press();
    QCoreApplication::processEvents();
    ASSERT_EQ(heard, 2) << "the listener hears a live key";
    fake->press();
    // The third press is still queued when the hot key goes away; processing events afterwards
    // must not deliver it.
    hk.reset();
    // Touching the destroyed object here is what the sanitizer build reports.
    QCoreApplication::processEvents();
    EXPECT_EQ(heard, 2);
    EXPECT_EQ(log.calls.last(), QStringLiteral("destroyed"));
}

TEST(NullHotKeyBackend, RefusesEverything) {
    TfisHotKey hk(std::make_unique<NullHotKeyBackend>());
    hk.setKey(0x4041);
    hk.setEnabled(true);
    EXPECT_FALSE(hk.registered());
}

// Relies on the tests running on Qt's offscreen platform, where a default-built hot key gets a
// backend that claims nothing.
TEST(TfisHotKeyPlatform, OffscreenPlatformChoosesTheSilentBackend) {
    TfisHotKey hk;
    hk.setEnabled(true);
    EXPECT_FALSE(hk.registered());
}
