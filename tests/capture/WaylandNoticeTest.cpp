/*
 * Tests WaylandNotice::ShowAtStart, which shows a one-time information prompt through the scripted
 * prompts when the desktop owns the key, and records in hotKeyHelpShown that it was shown. Reset
 * runs around each test so state kept inside WaylandNotice does not carry over.
 */
#include <gtest/gtest.h>

#include "capture/WaylandNotice.h"
#include "common/ScriptedPrompts.h"
#include "settings/Settings.h"

namespace {

class WaylandNoticeTest : public ::testing::Test {
  protected:
    void SetUp() override { WaylandNotice::Reset(); }
    void TearDown() override { WaylandNotice::Reset(); }
    Settings settings;
};

}  // namespace

TEST_F(WaylandNoticeTest, TheFirstStartWhereTheDesktopOwnsTheKeySaysHowToBindItOnce) {
    // Runs once with a screenshot portal and once without; the second argument, true, is the case
    // where the desktop owns the key.
    for (const bool portal : {true, false}) {
        SCOPED_TRACE(portal ? "with a screenshot portal" : "without one");
        Settings fresh;
        ScriptedPrompts prompts;
        prompts.answer(Prompts::Button::Ok);
        EXPECT_TRUE(WaylandNotice::ShowAtStart(fresh, true, portal));
        ASSERT_EQ(prompts.asked().size(), 1u);
        const Prompts::Message& told = prompts.asked()[0].message;
        EXPECT_EQ(told.kind, Prompts::Kind::Information);
        EXPECT_TRUE(told.text.contains(QStringLiteral("keyboard settings")));
        EXPECT_TRUE(told.text.contains(QStringLiteral("the command \"shotwire --grab\"")));
        EXPECT_EQ(told.text.contains(QStringLiteral("no screenshot service")), !portal);
        EXPECT_TRUE(fresh.values().hotKeyHelpShown);

        // The next start, with the settings read back, says nothing.
        Settings later;
        // Committing the first settings into a new object stands for reading them back, so only
        // the saved flag can stop the second prompt.
        later.commit(fresh.values());
        EXPECT_FALSE(WaylandNotice::ShowAtStart(later, true, portal));
        EXPECT_EQ(prompts.asked().size(), 1u);
        // Reset inside the loop, so the next pass depends only on its fresh settings.
        WaylandNotice::Reset();
    }
}

TEST_F(WaylandNoticeTest, NothingIsToldWhereTheProgramOwnsTheKey) {
    ScriptedPrompts prompts;
    // false: the program owns the key, so no prompt appears and the flag stays unset.
    EXPECT_FALSE(WaylandNotice::ShowAtStart(settings, false, true));
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_FALSE(settings.values().hotKeyHelpShown);
}
