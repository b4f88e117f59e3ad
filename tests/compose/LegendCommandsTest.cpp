/*
 * Tests the legend commands against real image pages, real comments and the legend model, with the
 * item chooser replaced by a scripted one. Each test builds tabs with comments, then drives the
 * commands: adding chosen comments, adding every missing entry, editing, removing, renaming or
 * clearing. It then checks the comments' legend numbers, the model's text and, through
 * legendConsistent, that positions, descriptors and numbers still agree. One test also checks the
 * redrawn tab picture pixel by pixel after the legend text is edited.
 */
#include <gtest/gtest.h>
#include <QFontMetrics>
#include <QPushButton>
#include <QTabWidget>
#include <QTimer>

#include "LegendHarness.h"
#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "common/ScriptedPrompts.h"
#include "compose/ImagePagesLegend.h"
#include "compose/ItemChooser.h"
#include "compose/LegendCommands.h"
#include "compose/LegendModel.h"

namespace {

using Button = Prompts::Button;

// The selection dialog, answering as scripted and remembering what it showed.
struct ScriptedChooser : ItemChooser {
    // Records the list it was given and returns the scripted choice; nullopt stands for the user
    // cancelling the dialog.
    std::optional<QList<int>> Choose(const QStringList& items) override {
        shownItems = items;
        return choice;
    }
    std::optional<QList<int>> choice;
    QStringList shownItems;
};

// The main window's pages with real tabs and comments, the legend over them, and a selection
// dialog that answers as scripted.
class LegendCommandsTest : public ::testing::Test {
  protected:
    // Members are built in declaration order, so pageControl exists before pages takes its
    // address, and model and pages exist before commands takes them.
    LegendCommandsTest() : pages(&pageControl), legend(pages), commands(model, pages) {
        // An "EMail" page is added before any image tab; the third test runs its first command
        // while this is the only page.
        pageControl.addTab(new QWidget, QStringLiteral("EMail"));
        // Connects the model to the legend over these pages, as LegendHarness connects a model to
        // FakeComments.
        model.setComments(&legend);
        commands.setChooser(&chooser);
    }

    TImageTab& tab(const QString& caption) { return pages.addTab(caption); }

    // Each comment spans (10,10) to (50,50); the redraw test finds its text from (50,50) on and
    // its arrow at (30,30). A new comment has LegendNumber 0 until a command gives it an entry.
    TComment& comment(TImageTab& t, const QString& text) {
        t.Comments.push_back(std::make_unique<TComment>(
            QPoint(10, 10), QPoint(50, 50), text,
            CommentStyle{1, 0, 0, 0xFFFFFFu, QStringLiteral("DejaVu Sans"), 10}));
        return *t.Comments.back();
    }

    // Lists every comment as its tab's caption and legend number, tab by tab, in the form
    // legendConsistent takes.
    std::vector<std::pair<QString, int>> commentNumbers() const {
        std::vector<std::pair<QString, int>> numbers;
        for (const auto& t : pages.tabs()) {
            for (const auto& c : t->Comments) {
                numbers.push_back({pages.captionOf(*t), c->LegendNumber});
            }
        }
        return numbers;
    }

    ::testing::AssertionResult consistent() const {
        // The model's own text is passed as what the field shows, so that check always holds here;
        // positions, descriptors and one owner per number are what is really tested.
        return legendConsistent(model, model.PrevMemoText(), commentNumbers());
    }

    QTabWidget pageControl;
    TImagePages pages;
    LegendModel model;
    ImagePagesLegend legend;
    LegendCommands commands;
    ScriptedChooser chooser;
    // References into the chooser let tests write choice = ... and read shownItems directly.
    std::optional<QList<int>>& choice = chooser.choice;
    QStringList& shownItems = chooser.shownItems;
};

TEST_F(LegendCommandsTest, ASecondAddLegendAddsOnlyTheCommentsNotInIt) {
    TImageTab& t = tab(QStringLiteral("screen01"));
    // "\r\r\n" is a wrapped line break; the chooser lists this comment on one line as "Save the
    // button".
    comment(t, QStringLiteral("Save the \r\r\nbutton"));
    comment(t, QStringLiteral("Cancel"));
    // Indexes into the chooser's list, counted from 0.
    choice = QList<int>{0, 1};
    commands.addLegend();
    EXPECT_EQ(shownItems, (QStringList{"1. Save the button", "2. Cancel"}));
    EXPECT_TRUE(consistent());
    comment(t, QStringLiteral("Menu"));
    // All three are checked, but comments 1 and 2 already have entries, so only "Menu" is added,
    // as number 3.
    choice = QList<int>{0, 1, 2};
    commands.addLegend();
    EXPECT_EQ(model.LegendCount(), 3);
    EXPECT_EQ(t.Comments[2]->LegendNumber, 3);
    EXPECT_EQ(model.PrevMemoText(), QStringLiteral("\r\n1. (screen01) : Save the button"
                                                   "\r\n2. (screen01) : Cancel"
                                                   "\r\n3. (screen01) : Menu"));
    EXPECT_EQ(pages.CurIndex(), 2);
    EXPECT_TRUE(consistent());
}

TEST_F(LegendCommandsTest, AddLegendAddsTheCheckedOnesInOrderAndCancelNothing) {
    TImageTab& t = tab(QStringLiteral("screen01"));
    comment(t, QStringLiteral("a"));
    comment(t, QStringLiteral("b"));
    comment(t, QStringLiteral("c"));
    // nullopt is the dialog cancelled, so nothing is added.
    choice = std::nullopt;
    commands.addLegend();
    EXPECT_EQ(model.LegendCount(), 0);
    // Checking the first and third gives them 1 and 2 in list order; "b" stays without an entry
    // (0).
    choice = QList<int>{0, 2};
    commands.addLegend();
    EXPECT_EQ(t.Comments[0]->LegendNumber, 1);
    EXPECT_EQ(t.Comments[1]->LegendNumber, 0);
    EXPECT_EQ(t.Comments[2]->LegendNumber, 2);
    EXPECT_TRUE(consistent());
}

TEST_F(LegendCommandsTest, AddLegendOnTheEmailPageOrWithoutCommentsShowsNothing) {
    // A choice is scripted so that a dialog, if shown, would be recorded; it stays empty both on
    // the EMail page and on a tab with no comments.
    choice = QList<int>{0};
    commands.addLegend();
    tab(QStringLiteral("screen01"));
    commands.addLegend();
    EXPECT_TRUE(shownItems.isEmpty());
}

TEST_F(LegendCommandsTest, AfterDrawingEveryCommentWithoutAnEntryGetsOne) {
    TImageTab& first = tab(QStringLiteral("screen01"));
    comment(first, QStringLiteral("one"));
    TImageTab& second = tab(QStringLiteral("screen02"));
    comment(second, QStringLiteral("loaded"));
    // Adds comment 0 of the current tab, "loaded" on screen02, as entry 1; the next two comments
    // stand for ones drawn afterwards.
    commands.AddCmntToMemo(0);
    comment(second, QStringLiteral("drawn"));
    comment(second, QStringLiteral("also drawn"));
    commands.addMissingEntries();
    EXPECT_EQ(second.Comments[1]->LegendNumber, 2);
    EXPECT_EQ(second.Comments[2]->LegendNumber, 3);
    EXPECT_EQ(first.Comments[0]->LegendNumber, 0);  // not on the current tab
    EXPECT_TRUE(consistent());
}

TEST_F(LegendCommandsTest, EditingAnEntryRebuildsItsCommentAndRedrawsItsTab) {
    TImageTab& t = tab(QStringLiteral("screen01"));
    t.CleanImage = QImage(200, 200, QImage::Format_RGB32);
    t.CleanImage.fill(Qt::white);
    TComment& c = comment(t, QStringLiteral("ab"));
    // The comment becomes entry 1 and its text is the last thing in the legend, so text appended
    // at the end belongs to it.
    commands.AddCmntToMemo(0);
    const int width = c.TextWidth;
    // Appends "cdefgh" as if typed at the end of the field; the test expects the comment's text,
    // width and picture to follow.
    model.takeText(model.PrevMemoText() + QStringLiteral("cdefgh"));
    EXPECT_EQ(c.Text, QStringLiteral("abcdefgh"));
    EXPECT_GT(c.TextWidth, width);
    ASSERT_EQ(t.Image.size(), QSize(200, 200));
    // The redrawn picture shows the new letters right of where "ab" ended: the font is
    // DejaVu Sans at 10 points, 13 pixels, measured here by the platform.
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(13);
    const QFontMetrics metrics(font);
    // From one pixel past where "ab" ends to where "abcdefgh" ends, measured from x = 50, where
    // the text starts.
    const int from = 50 + metrics.horizontalAdvance(QStringLiteral("ab")) + 1;
    const int to = 50 + metrics.horizontalAdvance(QStringLiteral("abcdefgh"));
    int ink = 0;
    for (int x = from; x < to; ++x) {
        for (int y = 50; y < 50 + metrics.height(); ++y) {
            ink += qGray(t.Image.pixel(x, y)) < 128 ? 1 : 0;
        }
    }
    EXPECT_GT(ink, 20) << "the letters cdefgh are on the picture";
    // (30,30) lies on the line from (10,10) to (50,50).
    EXPECT_LT(qGray(t.Image.pixel(30, 30)), 128) << "and the arrow with them";
    EXPECT_TRUE(consistent());
}

TEST_F(LegendCommandsTest, DeletingTheSecondOfThreeRenumbersTheThird) {
    TImageTab& t = tab(QStringLiteral("screen01"));
    for (const char* text : {"a", "b", "c"}) {
        comment(t, QString::fromLatin1(text));
    }
    commands.addMissingEntries();
    // The entry is removed while the comment still exists; erasing first would destroy the
    // TComment passed by reference.
    commands.removeEntryOf(*t.Comments[1]);
    t.Comments.erase(t.Comments.begin() + 1);
    // The third comment's descriptor now reads "2." and its LegendNumber follows.
    EXPECT_EQ(model.PrevMemoText(), QStringLiteral("\r\n1. (screen01) : a\r\n2. (screen01) : c"));
    EXPECT_EQ(t.Comments[1]->LegendNumber, 2);
    EXPECT_TRUE(consistent());
}

TEST_F(LegendCommandsTest, EditRenameAndNew) {
    TImageTab& t = tab(QStringLiteral("screen01"));
    TComment& c = comment(t, QStringLiteral("a"));
    commands.addMissingEntries();
    c.Text = QStringLiteral("the new \r\r\ntext");
    // As in the chooser list, the wrapped break is dropped, giving "the new text".
    commands.replaceEntryTextOf(c);
    // The rename reaches the legend through the pages' own signal.
    pages.setCaption(t, QStringLiteral("report"));
    EXPECT_EQ(model.PrevMemoText(), QStringLiteral("\r\n1. (report) : the new text"));
    EXPECT_TRUE(consistent());
    // New empties the legend text and resets every comment's number to 0.
    commands.New();
    EXPECT_EQ(model.PrevMemoText(), QString());
    EXPECT_EQ(c.LegendNumber, 0);
    EXPECT_TRUE(consistent());
}

TEST_F(LegendCommandsTest, The501stEntryIsRefusedOnceWithAMessage) {
    TImageTab& t = tab(QStringLiteral("s"));
    // Fills the legend to capacity, one comment per entry.
    for (int i = 0; i < LegendModel::kCapacity; ++i) {
        comment(t, QStringLiteral("c"));
    }
    commands.addMissingEntries();
    ASSERT_EQ(model.LegendCount(), LegendModel::kCapacity);
    const QString full = model.PrevMemoText();
    comment(t, QStringLiteral("one more"));
    comment(t, QStringLiteral("and another"));
    // Two comments lack entries, yet exactly one full-legend message is expected in these prompts.
    ScriptedPrompts prompts;
    prompts.answer(Button::Ok);
    commands.addMissingEntries();
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_TRUE(prompts.asked()[0].text.contains(QStringLiteral("legend is full")));
    // Neither extra comment was added: the text is unchanged and the last comment has no number.
    EXPECT_EQ(model.PrevMemoText(), full);
    EXPECT_EQ(t.Comments.back()->LegendNumber, 0);
    prompts.answer(Button::Ok);
    // Index kCapacity is "one more", the first comment beyond the full legend; adding it directly
    // fails as well.
    EXPECT_FALSE(commands.AddCmntToMemo(LegendModel::kCapacity));
    EXPECT_EQ(model.LegendCount(), LegendModel::kCapacity);
    EXPECT_TRUE(consistent());
}

}  // namespace
