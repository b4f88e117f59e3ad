/*
 * Tests AnnotateCommands against FakeAnnotateHost, which holds one tab with three comments and
 * records what the commands show, replace and remove, while ScriptedPrompts supplies the answers
 * to yes/no questions. Each test sets the chosen comment (curIndex), a selection or queued dialog
 * answers, runs a command, then checks the comments, the legend calls, the tab's images and its
 * modified flag. The crop tests follow one picture through one or two crops and an undo, checking
 * that comment points shift by the crop's origin and come back. Answers must be queued before the
 * command that consumes them.
 */
#include <gtest/gtest.h>

#include <functional>

#include "FakeAnnotateHost.h"
#include "annotate/AnnotateCommands.h"
#include "annotate/AnnotateMouse.h"
#include "common/ScriptedPrompts.h"

namespace {

using Button = Prompts::Button;

// Answer for the properties dialog: pen width 4, no font background, another font and size 14, so
// the checks can see which of its fields reached a comment, the drawing settings or the defaults.
const CommentStyle kBlue{
    4, 0x00FF0000u, 0x00FF0000u, ColorValue::clNone, QStringLiteral("DejaVu Serif"), 14};

// Each test starts from the same three comments; Tip and Text read a comment's arrow tip and text
// point by index so they can be compared as QPoint.
class AnnotateCommandsTest : public ::testing::Test {
  protected:
    void SetUp() override {
        // Arguments are tip x, tip y, text x, text y and text, as Tip(0) == (100,100) and Text(0)
        // == (300,200) in the crop test show.
        host.AddComment(100, 100, 300, 200, QStringLiteral("first"));
        host.AddComment(400, 300, 450, 350, QStringLiteral("second one"));
        host.AddComment(600, 100, 650, 150, QStringLiteral("third"));
    }
    QPoint Tip(int i) { return {host.Comment(i).TipX, host.Comment(i).TipY}; }
    QPoint Text(int i) { return {host.Comment(i).TextX, host.Comment(i).TextY}; }

    ScriptedPrompts prompts;
    FakeAnnotateHost host;
    // Declared after host, so host is already constructed when commands is given it.
    AnnotateCommands commands{host};
};

// Which commands mark the tab changed: adding, dragging, deleting, clearing and redacting do;
// cropping, undoing a crop, editing and restyling do not, whatever the answer.
struct ModifiedCase {
    // name becomes the test-name suffix through the generator at the end of the instantiation; run
    // gets the fixture, host, commands and prompts so a case can queue answers first; modified is
    // the expected flag.
    const char* name;
    std::function<void(AnnotateCommandsTest&, FakeAnnotateHost&, AnnotateCommands&,
                       ScriptedPrompts&)>
        run;
    bool modified;
};

class ModifiedRuleTest : public AnnotateCommandsTest,
                         public ::testing::WithParamInterface<ModifiedCase> {};

// Comment index 1 is chosen first so the comment commands have a target; allAnswersUsed shows that
// a scripted Yes or No was really asked for, so a case cannot pass because its command returned
// before the question.
TEST_P(ModifiedRuleTest, MarksTheTabExactlyAsTheCommandShould) {
    host.curIndex = 1;
    GetParam().run(*this, host, commands, prompts);
    EXPECT_EQ(host.tab.isModified(), GetParam().modified);
    EXPECT_TRUE(prompts.allAnswersUsed());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ModifiedRuleTest,
    ::testing::Values(
        ModifiedCase{"EditOk",
                     [](auto&, auto& h, auto& c, auto&) {
                         // With an answer queued the editor returns it as OK; EditCancel queues
                         // none, which the fake treats as Cancel.
                         h.editorAnswers.push_back(QStringLiteral("changed"));
                         c.editCommentText();
                     },
                     false},
        ModifiedCase{"EditCancel", [](auto&, auto&, auto& c, auto&) { c.editCommentText(); },
                     false},
        ModifiedCase{"PropertiesOk",
                     [](auto&, auto& h, auto& c, auto&) {
                         h.propertiesAnswers.push_back(kBlue);
                         c.editCommentStyle();
                     },
                     false},
        ModifiedCase{"PropertiesCancel", [](auto&, auto&, auto& c, auto&) { c.editCommentStyle(); },
                     false},
        ModifiedCase{"Delete", [](auto&, auto&, auto& c, auto&) { c.deleteChosenComment(); }, true},
        ModifiedCase{"ClearYes",
                     [](auto&, auto&, auto& c, auto& p) {
                         p.answer(Button::Yes);
                         c.clearComments();
                     },
                     true},
        ModifiedCase{"ClearNo",
                     [](auto&, auto&, auto& c, auto& p) {
                         p.answer(Button::No);
                         c.clearComments();
                     },
                     false},
        ModifiedCase{"CropAndUndo",
                     [](auto&, auto& h, auto& c, auto&) {
                         // Crop and its undo run back to back; neither may set the flag.
                         h.setSelection(QRect(100, 50, 200, 200));
                         c.cropToSelection();
                         c.undoCrop();
                     },
                     false},
        ModifiedCase{"Redact",
                     [](auto&, auto&, auto& c, auto&) { c.redact(QRect(10, 10, 30, 30)); }, true},
        ModifiedCase{"RedactNothing",
                     [](auto&, auto&, auto& c, auto&) { c.redact(QRect(10, 10, 0, 30)); }, false},
        ModifiedCase{"DrawingProperties",
                     [](auto&, auto& h, auto& c, auto&) {
                         h.propertiesAnswers.push_back(kBlue);
                         c.editDrawingDefaults();
                     },
                     false}),
    [](const auto& info) { return std::string(info.param.name); });

// -1 means no comment chosen and 3 is one past the last of three, so each comment command must
// return without a dialog, a legend call, a removal or a change to the picture.
TEST_F(AnnotateCommandsTest, WithoutAChosenCommentTheCommentCommandsDoNothing) {
    const QImage before = host.tab.Image;
    for (int index : {-1, 3}) {
        host.curIndex = index;
        commands.editCommentText();
        commands.editCommentStyle();
        commands.deleteChosenComment();
    }
    EXPECT_TRUE(host.editorShown.isEmpty());
    EXPECT_TRUE(host.propertiesShown.empty());
    EXPECT_TRUE(host.legendReplaced.isEmpty());
    EXPECT_EQ(host.Count(), 3);
    EXPECT_FALSE(host.tab.isModified());
    EXPECT_EQ(host.tab.Image, before);
}

// The stored text holds " \r\r\n" soft breaks; the editor gets them back as single spaces ("second
// one") to wrap anew, while the answer's breaks are kept, so TextLines splits "new \r\r\ntext"
// into "new" and "text". Points stay put, pen width and font size come from host.settings, and
// only the comment's bound rectangle is compared with a full redraw.
TEST_F(AnnotateCommandsTest, EditRebuildsTheTextInTheDrawingSettingsStyle) {
    host.Comment(1).Text = QStringLiteral("second \r\r\none");
    host.curIndex = 1;
    host.editorAnswers.push_back(QStringLiteral("new \r\r\ntext"));
    commands.editCommentText();
    EXPECT_EQ(host.editorShown, QStringList{QStringLiteral("second one")})
        << "the field wraps the text anew";
    const TComment& c = host.Comment(1);
    EXPECT_EQ(c.Text, QStringLiteral("new \r\r\ntext"));
    EXPECT_EQ(TComment::TextLines(c.Text), (QStringList{"new", "text"}));
    EXPECT_EQ(Tip(1), QPoint(400, 300));
    EXPECT_EQ(Text(1), QPoint(450, 350));
    EXPECT_EQ(c.Style.penWidth, host.settings.penWidth);
    EXPECT_EQ(c.Style.fontSize, host.settings.fontSize);
    EXPECT_EQ(host.legendReplaced, QStringList{c.Text});
    EXPECT_EQ(host.tab.Image.copy(c.boundRect()), host.FullRedraw().copy(c.boundRect()));
}

// No queued answer, so Cancel: text, pen width 2 and picture stay, yet the legend entry is still
// replaced with the unchanged "first".
TEST_F(AnnotateCommandsTest, EditCancelledLeavesTheCommentButStillUpdatesTheLegend) {
    host.curIndex = 0;
    const QImage before = host.tab.Image;
    commands.editCommentText();
    EXPECT_EQ(host.Comment(0).Text, QStringLiteral("first"));
    EXPECT_EQ(host.Comment(0).Style.penWidth, 2);
    EXPECT_EQ(host.legendReplaced, QStringList{QStringLiteral("first")});
    EXPECT_EQ(host.tab.Image, before);
}

// The dialog is filled from the comment's own style; on OK, kBlue's line colour, missing
// background and font replace that comment's alone, its text and points stay, comment 0 keeps red,
// and host.settings becomes kBlue for the next comment drawn.
TEST_F(AnnotateCommandsTest, PropertiesRestylesOnlyThatCommentAndKeepsTheStyleForTheNext) {
    host.curIndex = 1;
    host.propertiesAnswers.push_back(kBlue);
    const QString text = host.Comment(1).Text;
    commands.editCommentStyle();
    ASSERT_EQ(host.propertiesShown.size(), 1u);
    const CommentStyle shown{
        2, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite, FakeAnnotateHost::kFont,
        10};
    EXPECT_EQ(host.propertiesShown[0], std::optional<CommentStyle>(shown))
        << "the dialog shows the comment's own style";
    const TComment& c = host.Comment(1);
    EXPECT_EQ(c.Style.lineColor, kBlue.lineColor);
    EXPECT_EQ(c.Style.fontBackgroundColor, ColorValue::clNone);
    EXPECT_EQ(c.Style.fontName, kBlue.fontName);
    EXPECT_EQ(c.Text, text);
    EXPECT_EQ(Tip(1), QPoint(400, 300));
    EXPECT_EQ(Text(1), QPoint(450, 350));
    EXPECT_EQ(host.Comment(0).Style.lineColor, ColorValue::clRed);
    EXPECT_EQ(host.settings, kBlue) << "the next new comment is blue as well";
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

// No queued answer cancels: the dialog is shown once, but style and picture stay.
TEST_F(AnnotateCommandsTest, PropertiesCancelledLeavesTheComment) {
    host.curIndex = 1;
    const QImage before = host.tab.Image;
    commands.editCommentStyle();
    EXPECT_EQ(host.propertiesShown.size(), 1u);
    EXPECT_EQ(host.Comment(1).Style.penWidth, 2);
    EXPECT_EQ(host.tab.Image, before);
}

// Deleting index 1 removes its legend line by text, moves "third" to index 1, clears the choice to
// -1 and redraws from the clean picture.
TEST_F(AnnotateCommandsTest, DeleteRemovesTheCommentAndItsLegendEntry) {
    host.curIndex = 1;
    commands.deleteChosenComment();
    EXPECT_EQ(host.legendRemoved, QStringList{QStringLiteral("second one")});
    ASSERT_EQ(host.Count(), 2);
    EXPECT_EQ(host.Comment(1).Text, QStringLiteral("third"));
    EXPECT_EQ(host.curIndex, -1);
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

// The same question is asked on both calls; No keeps all three, Yes empties the list and leaves
// Image equal to CleanImage, while no legend entry is removed.
TEST_F(AnnotateCommandsTest, ClearAsksAndOnYesLeavesTheCleanPicture) {
    prompts.answer(Button::No);
    commands.clearComments();
    EXPECT_EQ(host.Count(), 3);
    prompts.answer(Button::Yes);
    commands.clearComments();
    EXPECT_EQ(prompts.askedTexts(),
              QStringList(2, QStringLiteral("Are you sure you want to clear all the comments?")));
    EXPECT_EQ(host.Count(), 0);
    EXPECT_EQ(host.tab.Image, host.tab.CleanImage);
    EXPECT_TRUE(host.legendRemoved.isEmpty()) << "the legend lines stay in the mail text";
}

// The first call has no answer and so cancels; the second takes kBlue. The dialog gets nullopt
// instead of a comment's style, and existing comments keep red.
TEST_F(AnnotateCommandsTest, DrawingPropertiesTakesOverTheDefaultsOnOkOnly) {
    const CommentStyle before = host.defaults;
    commands.editDrawingDefaults();
    EXPECT_EQ(host.defaults, before);
    host.propertiesAnswers.push_back(kBlue);
    commands.editDrawingDefaults();
    EXPECT_EQ(host.defaults, kBlue);
    EXPECT_EQ(host.propertiesShown.back(), std::nullopt);
    EXPECT_EQ(host.Comment(0).Style.lineColor, ColorValue::clRed) << "comments keep their style";
}

// Selection (100,50,200,200) on the 800 by 600 picture: comment 0's tip (100,100) becomes (0,50)
// and its text (300,200) becomes (200,150), its AnchorX moving to 200 with it, and comment 2's tip
// (600,100) becomes (500,50), right of the new picture yet kept. CropX/CropY hold the crop's
// origin.
TEST_F(AnnotateCommandsTest, CropKeepsTheSelectionAndMovesTheComments) {
    host.setSelection(QRect(100, 50, 200, 200));
    prompts.answer(Button::Yes);
    commands.cropImage(true);
    EXPECT_EQ(prompts.askedTexts(), QStringList{QStringLiteral("Do you want to crop the image?")});
    EXPECT_FALSE(host.selectionShowing);
    EXPECT_EQ(host.tab.CleanImage.size(), QSize(200, 200));
    EXPECT_EQ(host.tab.Image.size(), QSize(200, 200));
    EXPECT_EQ(host.tab.CleanImage, host.tab.UncroppedImage.copy(100, 50, 200, 200));
    EXPECT_EQ(Tip(0), QPoint(0, 50));
    EXPECT_EQ(Text(0), QPoint(200, 150));
    EXPECT_EQ(host.Comment(0).AnchorX, 200);
    EXPECT_EQ(Tip(2), QPoint(500, 50));
    EXPECT_EQ(QPoint(commands.CropX, commands.CropY), QPoint(100, 50));
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
    EXPECT_TRUE(commands.canUndoCrop());
    EXPECT_TRUE(host.modesSet.empty()) << "the mode stays Crop";

    // Undo restores the full picture and adds the origin back to each point.
    commands.undoCrop();
    EXPECT_EQ(host.tab.CleanImage.size(), QSize(800, 600));
    EXPECT_EQ(host.tab.CleanImage, host.tab.UncroppedImage);
    EXPECT_EQ(Tip(0), QPoint(100, 100));
    EXPECT_EQ(Text(0), QPoint(300, 200));
    EXPECT_EQ(Tip(2), QPoint(600, 100));
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
    EXPECT_FALSE(commands.canUndoCrop());
}

// The second selection's (20,30) is in cropped coordinates, so it starts at (100+20, 50+30) =
// (120,80) of the uncropped picture and tip (100,100) ends at (-20,20). CropX/CropY keep only the
// last origin, cropOffset the total, and one undo goes back past both crops.
TEST_F(AnnotateCommandsTest, TwoCropsUndoneTogetherPutTheCommentsBack) {
    host.setSelection(QRect(100, 50, 200, 200));
    commands.cropToSelection();
    host.setSelection(QRect(20, 30, 100, 100));
    commands.cropToSelection();
    EXPECT_EQ(host.tab.CleanImage, host.tab.UncroppedImage.copy(120, 80, 100, 100));
    EXPECT_EQ(Tip(0), QPoint(-20, 20));
    EXPECT_EQ(QPoint(commands.CropX, commands.CropY), QPoint(20, 30));
    EXPECT_EQ(commands.cropOffset(host.tab), QPoint(120, 80));
    commands.undoCrop();
    EXPECT_EQ(host.tab.CleanImage.size(), QSize(800, 600));
    EXPECT_EQ(Tip(0), QPoint(100, 100));
    EXPECT_EQ(Text(0), QPoint(300, 200));
    EXPECT_EQ(Tip(1), QPoint(400, 300));
    EXPECT_EQ(Text(2), QPoint(650, 150));
    EXPECT_EQ(commands.cropOffset(host.tab), QPoint(0, 0));
    EXPECT_TRUE(prompts.asked().empty()) << "the crop menu's Crop does not ask";
}

// A comment drawn in cropped coordinates gets the same (100,50) on undo: (10,10) becomes (110,60)
// and (50,60) becomes (150,110).
TEST_F(AnnotateCommandsTest, ACommentDrawnAfterACropGoesBackWithTheOthers) {
    host.setSelection(QRect(100, 50, 200, 200));
    commands.cropToSelection();
    host.AddComment(10, 10, 50, 60, QStringLiteral("late"));
    commands.undoCrop();
    EXPECT_EQ(Tip(3), QPoint(110, 60));
    EXPECT_EQ(Text(3), QPoint(150, 110));
}

TEST_F(AnnotateCommandsTest, ANewUncroppedPictureForgetsTheOldCrops) {
    host.setSelection(QRect(100, 50, 200, 200));
    commands.cropToSelection();
    // The document is read again: its picture, now the cropped one, is the uncropped one.
    host.tab.UncroppedImage = host.tab.CleanImage.copy();
    // With the uncropped picture equal to the current one, the offset is zero and there is no crop
    // to undo.
    EXPECT_EQ(commands.cropOffset(host.tab), QPoint(0, 0));
    EXPECT_FALSE(commands.canUndoCrop());
}

// No hides the selection without cropping or moving comments.
TEST_F(AnnotateCommandsTest, CropAnsweredNoOnlyHidesTheSelection) {
    host.setSelection(QRect(100, 50, 200, 200));
    prompts.answer(Button::No);
    commands.cropImage(true);
    EXPECT_FALSE(host.selectionShowing);
    EXPECT_EQ(host.tab.CleanImage.size(), QSize(800, 600));
    EXPECT_EQ(Tip(0), QPoint(100, 100));
}

// Without a selection, cropImage switches the mouse to Crop mode instead of asking.
TEST_F(AnnotateCommandsTest, CropWithoutASelectionSwitchesToCropMode) {
    commands.cropImage(true);
    EXPECT_EQ(host.modesSet, std::vector<MouseMode>{MouseMode::Crop});
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(host.tab.CleanImage.size(), QSize(800, 600));
}

// Selection (700,500,300,300) reaches past the 800 by 600 picture, so only its (700,500,100,100)
// part is kept.
TEST_F(AnnotateCommandsTest, CropTakesOnlyThePartOfTheSelectionOnThePicture) {
    host.setSelection(QRect(700, 500, 300, 300));
    commands.cropToSelection();
    EXPECT_EQ(host.tab.CleanImage.size(), QSize(100, 100));
    EXPECT_EQ(QPoint(commands.CropX, commands.CropY), QPoint(700, 500));
    // This selection lies wholly left of and above the 100 by 100 picture, so nothing is cropped.
    host.setSelection(QRect(-50, -50, 20, 20));
    commands.cropToSelection();
    EXPECT_EQ(host.tab.CleanImage.size(), QSize(100, 100)) << "nothing of the picture selected";
}

// With no current tab the commands ask nothing, remove no comment and report no crop to undo, even
// with curIndex 0.
TEST_F(AnnotateCommandsTest, NothingWithoutACurrentTab) {
    host.hasTab = false;
    host.curIndex = 0;
    commands.editCommentText();
    commands.deleteChosenComment();
    commands.clearComments();
    commands.cropImage(true);
    commands.undoCrop();
    EXPECT_FALSE(commands.canUndoCrop());
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(host.Count(), 3);
}

}  // namespace
