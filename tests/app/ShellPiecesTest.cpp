/*
 * Unit tests for three shell pieces that need no window: HeaderLayout's integer geometry,
 * CommandLine's option parsing, and ShutdownRoutine run over in-memory tabs. FakeTabs implements
 * OpenTabs and records every tab shown, every path written and every path offered for dropping.
 * The ShutdownRoutine tests queue answers on ScriptedPrompts and then check which tabs were
 * visited and asked about, what was saved into swFolder and what was offered for deletion. Each
 * ScriptedPrompts is created before the routine runs, so the routine's questions reach it rather
 * than a real box.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "app/CommandLine.h"
#include "app/HeaderLayout.h"
#include "app/ShutdownRoutine.h"
#include "common/ScriptedPrompts.h"
#include "util/OpenTabs.h"
#include "util/ShotwireError.h"

TEST(HeaderLayout, AttachmentGroupTakesAThirdAtTheRight) {
    // W = 800: A = 272; button 42 wide ends 20 px from the edge; list 230 wide at 508;
    // label (70 wide) ends 5 px left of the list; fields 0.95 of label left - field left.
    const HeaderLayout g = HeaderLayout::compute({800, 42, 70, 64});
    // The expected values fit 738 = 800 - 20 - 42, width 230 = 272 - 42, list left 508 = 800 - 272
    // - 20, and label left 433 = 508 - 5 - 70. Field width uses 369 = 433 - 64, so the last input
    // is the left edge of the fields.
    EXPECT_EQ(g.attachButtonLeft, 738);
    EXPECT_EQ(g.attachListWidth, 230);
    EXPECT_EQ(g.attachListLeft, 508);
    EXPECT_EQ(g.attachLabelLeft, 433);
    EXPECT_EQ(g.fieldWidth, 350);  // int(0.95 * 369) = 350
    // The integer part is taken of W x 0.34: 685 x 0.34 = 232.9 -> 232.
    EXPECT_EQ(HeaderLayout::compute({685, 42, 70, 64}).attachListLeft, 685 - 232 - 20);
}

// Each case gives the arguments and the expected action and grab. An unknown option or any plain
// argument is an error. Help outranks version wherever either stands, and both outrank errors.
TEST(CommandLine, ParsesOptions) {
    struct Case {
        QStringList args;
        CommandLine::Action action;
        CommandLine::Grab grab;
    };
    // "--grab=Region" failing shows that grab values are matched case-sensitively.
    const Case cases[] = {
        {{}, CommandLine::Action::Run, CommandLine::Grab::None},
        {{"--help"}, CommandLine::Action::Help, CommandLine::Grab::None},
        {{"-h"}, CommandLine::Action::Help, CommandLine::Grab::None},
        {{"--version"}, CommandLine::Action::Version, CommandLine::Grab::None},
        {{"--grab"}, CommandLine::Action::Run, CommandLine::Grab::Default},
        {{"--grab=window"}, CommandLine::Action::Run, CommandLine::Grab::Window},
        {{"--grab=screen"}, CommandLine::Action::Run, CommandLine::Grab::Screen},
        {{"--grab=region"}, CommandLine::Action::Run, CommandLine::Grab::Region},
        {{"--grab=Region"}, CommandLine::Action::Error, CommandLine::Grab::None},
        {{"--grab=mouse"}, CommandLine::Action::Error, CommandLine::Grab::None},
        {{"--bogus"}, CommandLine::Action::Error, CommandLine::Grab::None},
        {{"file.sw"}, CommandLine::Action::Error, CommandLine::Grab::None},
        // Help and version win wherever they stand, before any error.
        {{"--bogus", "--help"}, CommandLine::Action::Help, CommandLine::Grab::None},
        {{"--help", "--bogus"}, CommandLine::Action::Help, CommandLine::Grab::None},
        {{"--grab", "-h"}, CommandLine::Action::Help, CommandLine::Grab::None},
        {{"--version", "--help"}, CommandLine::Action::Help, CommandLine::Grab::None},
        {{"--bogus", "-v"}, CommandLine::Action::Version, CommandLine::Grab::None},
    };
    for (const Case& c : cases) {
        const CommandLine cl = CommandLine::parse(c.args);
        EXPECT_EQ(cl.action, c.action) << c.args.join(' ').toStdString();
        EXPECT_EQ(cl.grab, c.grab) << c.args.join(' ').toStdString();
    }
    // forwardedArguments gives the grab option back in the same "=" form it was parsed from.
    EXPECT_EQ(CommandLine::parse({"--grab=window"}).forwardedArguments(),
              QStringList{"--grab=window"});
    EXPECT_EQ(CommandLine::parse({"--grab=region"}).forwardedArguments(),
              QStringList{"--grab=region"});
}

namespace {

// One open tab as the routine sees it: the path of its file and whether it has unsaved changes.
struct FakeTab {
    QString fileName;
    bool modified;
};

// Tabs in memory; records what the shutdown did to them.
class FakeTabs : public OpenTabs {
  public:
    // Tabs are reached by index, so their order decides the order of the questions.
    std::vector<FakeTab> tabs;
    // Paths passed to writeTab, in call order.
    QStringList written;
    // Paths offered to dropWorkingFile; nothing is deleted here.
    QStringList dropped;
    // Indexes passed to showTab, in call order.
    QList<int> shown;
    // When set, every write throws before anything is recorded.
    bool failWrites = false;

    int tabCount() const override { return static_cast<int>(tabs.size()); }
    bool isModified(int i) const override { return tabs[i].modified; }
    QString fileName(int i) const override { return tabs[i].fileName; }
    // Every file counts as a working copy here, so only the routine's own choices decide what
    // reaches dropWorkingFile.
    bool isWorkingFile(const QString&) const override { return true; }
    void showTab(int i) override { shown << i; }
    void writeTab(int, const QString& path) override {
        if (failWrites) {
            // The routine must catch this; the failed-save test expects the message as the text of
            // the last box.
            throw ShotwireError("disk full");
        }
        written << path;
    }
    // Save target folder, ending in '/'. Saving /tmp/p/screen01.sw writes /docs/screen01.sw, its
    // file name joined to this folder.
    QString swFolder() const override { return "/docs/"; }
    void dropWorkingFile(const QString& path) override { dropped << path; }
};

}  // namespace

// First block: with no modified tab the routine succeeds, asks nothing and drops nothing. Second
// block: Cancel on the first of two modified tabs returns false at once. The single question shows
// the second tab is never reached.
TEST(ShutdownRoutine, AsksOnlyAboutModifiedTabsAndCancelStopsAtOnce) {
    {
        ScriptedPrompts prompts;
        FakeTabs t;
        t.tabs = {{"/tmp/p/screen01.sw", false}, {"/tmp/p/screen02.sw", false}};
        EXPECT_TRUE(ShutdownRoutine::run(t));
        EXPECT_TRUE(prompts.asked().empty());
        EXPECT_TRUE(t.dropped.isEmpty()) << "unmodified tabs are left to the exit";
    }
    {
        ScriptedPrompts prompts;
        prompts.answer(Prompts::Button::Cancel);
        FakeTabs t;
        t.tabs = {{"/tmp/p/screen01.sw", true}, {"/tmp/p/screen02.sw", true}};
        EXPECT_FALSE(ShutdownRoutine::run(t));
        ASSERT_EQ(prompts.askedTexts(), QStringList{"Save changes?"});
        EXPECT_EQ(prompts.asked()[0].message.buttons,
                  (QList<Prompts::Button>{Prompts::Button::Yes, Prompts::Button::No,
                                          Prompts::Button::Cancel}));
        EXPECT_TRUE(t.written.isEmpty());
        EXPECT_TRUE(t.dropped.isEmpty());
    }
}

// Yes for the first tab saves it into /docs and drops its working copy. No for the second saves
// nothing but still offers its path for dropping. Each modified tab is shown before it is asked
// about, hence shown {0, 1}.
TEST(ShutdownRoutine, YesSavesIntoTheFolderAndDropsTheWorkingCopy) {
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::No);
    FakeTabs t;
    t.tabs = {{"/tmp/p/screen01.sw", true}, {"/home/u/mine.sw", true}};
    EXPECT_TRUE(ShutdownRoutine::run(t));
    EXPECT_EQ(t.shown, (QList<int>{0, 1}));
    EXPECT_EQ(t.written, QStringList{"/docs/screen01.sw"});
    // The loaded file is offered to the deletion rule, which never deletes loaded files.
    EXPECT_EQ(t.dropped, (QStringList{"/tmp/p/screen01.sw", "/home/u/mine.sw"}));
}

// The write throws, the error box is answered with Ok, run returns false and nothing is dropped,
// so the working copy survives and the program keeps running.
TEST(ShutdownRoutine, FailedSaveKeepsTheWorkingCopyAndTheProgram) {
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Yes);
    prompts.answer(Prompts::Button::Ok);  // the error box
    FakeTabs t;
    t.failWrites = true;
    t.tabs = {{"/tmp/p/screen01.sw", true}};
    EXPECT_FALSE(ShutdownRoutine::run(t));
    EXPECT_TRUE(t.dropped.isEmpty());
    EXPECT_EQ(prompts.askedTexts().last(), "disk full");
}

// The tab's file is already at the save target /docs/screen01.sw. Dropping that path after the
// write would remove the file just saved, so dropped must stay empty.
TEST(ShutdownRoutine, SavingOverTheWorkingPathDoesNotDeleteIt) {
    ScriptedPrompts prompts;
    prompts.answer(Prompts::Button::Yes);
    FakeTabs t;
    t.tabs = {{"/docs/screen01.sw", true}};
    EXPECT_TRUE(ShutdownRoutine::run(t));
    EXPECT_TRUE(t.dropped.isEmpty());
}
