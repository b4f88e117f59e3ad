/*
 * Checks CommandState::isEnabled against facts made of a tab count, whether the EMail page is
 * active and whether sending is under way. The first test sorts every command from allCommands
 * into one of four groups and reads each group's expected answer from a table row; any command in
 * no list falls to the one-tab group. The second test compares each command with sending on
 * against the same facts idle, so it relies on the groups only through isEnabled itself.
 */
#include <gtest/gtest.h>

#include "app/CommandState.h"

using C = CommandState::Command;

namespace {

// Commands that are usable whatever the tabs (the tray ones depend only on sending).
const QList<C> kAlways = {C::LoadImageButton,   C::ManageOutboxButton, C::ManageSentButton,
                          C::FormatButton,      C::CloseButton,        C::FileLoadImage,
                          C::FileProperties,    C::FileClose,          C::FileShutdown,
                          C::EmailManageOutbox, C::EditPasteImage,     C::TrayLoadImage,
                          C::TrayEdit,          C::TrayProperties,     C::TrayShutdown};
// Enabled only from two tabs up; five tabs gives the same answers as two, so this is a threshold
// rather than an exact count.
const QList<C> kSeveralTabs = {C::SaveAllButton, C::FileSaveAll, C::EmailSendAll};
// Enabled only while the image page is active and at least one tab exists.
const QList<C> kImagePage = {C::DeleteTabButton, C::ClearButton,     C::DrawModeButton,
                             C::MoveModeButton,  C::CropImageButton, C::RedactModeButton,
                             C::AddLegendButton, C::EditDeleteTab,   C::EditClear,
                             C::EditMode,        C::EditAddLegend,   C::EditCopyImage};

// One line of the enabling table: the facts fed in and the expected answer per group; kAlways has
// no column because it is true in every row.
struct Row {
    const char* state;
    int tabs;
    bool email;
    // which groups are enabled
    bool oneTabCommands;
    bool severalTabCommands;
    bool pageCommands;
};

}  // namespace

// The enabling table: no tab; one tab; two tabs; each with the image or the "EMail" page.
TEST(CommandState, FollowsTabsAndActivePage) {
    // The no-tab row is tested only with the EMail page active.
    const Row rows[] = {
        {"no image tab", 0, true, false, false, false},
        {"one tab, image page", 1, false, true, false, true},
        {"two tabs, image page", 2, false, true, true, true},
        {"five tabs, image page", 5, false, true, true, true},
        {"one tab, EMail page", 1, true, true, false, false},
        {"two tabs, EMail page", 2, true, true, true, false},
    };
    for (const Row& r : rows) {
        // Facts take the tab count, whether the EMail page is active, and sending, in that order;
        // sending stays false here because the next test covers it.
        const CommandState::Facts facts{r.tabs, r.email, false};
        for (C c : CommandState::allCommands()) {
            bool expected;
            // The lists are checked in this order, so a command listed in two groups takes the
            // first group's answer.
            if (kAlways.contains(c)) {
                expected = true;
            } else if (kSeveralTabs.contains(c)) {
                expected = r.severalTabCommands;
            } else if (kImagePage.contains(c)) {
                expected = r.pageCommands;
            } else {
                expected = r.oneTabCommands;
            }
            // The command is printed as its enum number, so a failure names it without a name
            // table.
            EXPECT_EQ(CommandState::isEnabled(c, facts), expected)
                << r.state << ", command " << static_cast<int>(c);
        }
    }
}

TEST(CommandState, SendingDisablesOnlyTheTrayCommands) {
    const QList<C> tray = {C::TrayLoadImage, C::TrayEdit, C::TrayProperties, C::TrayShutdown};
    // Every command, the tray's last of all, is in the list the window enables from.
    ASSERT_EQ(CommandState::allCommands().size(), static_cast<int>(C::TrayShutdown) + 1);
    for (const CommandState::Facts idle :
         {CommandState::Facts{2, false, false}, CommandState::Facts{1, true, false},
          CommandState::Facts{0, true, false}}) {
        // Only sending is flipped on a copy of each idle case, so any change in the answer comes
        // from sending alone.
        CommandState::Facts sending = idle;
        sending.sending = true;
        for (C c : CommandState::allCommands()) {
            // A tray command is off while sending, whatever its idle answer; every other command
            // keeps its idle answer, so SaveAllButton with two tabs stays on.
            EXPECT_EQ(CommandState::isEnabled(c, sending),
                      !tray.contains(c) && CommandState::isEnabled(c, idle))
                << "command " << static_cast<int>(c) << ", " << idle.tabCount << " tabs";
        }
    }
    // The send command itself stays enabled while sending, on the image page with two tabs.
    EXPECT_TRUE(CommandState::isEnabled(C::SendButton, {2, false, true}));
    EXPECT_TRUE(CommandState::isEnabled(C::SaveImageAsButton, {1, true, false}))
        << "saving stays enabled on the EMail page";
}
