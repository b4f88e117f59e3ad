/*
 * Drives the mouse handling through a scripted host window and checks the comments, the shown
 * picture, the drag state, the cursor and the right-click menu it leaves behind. Each test feeds
 * presses, movements, releases and double-clicks in picture coordinates, then compares the tab's
 * shown image with a full redraw from the clean picture, which shows any rubber line left behind.
 * The tests show that a movement is recorded 4 pixels up and left of the pointer, while presses,
 * releases and crop selections use the pointer's own point. A comment is created only after the
 * editor answers with text and the tab is still open.
 */
#include <gtest/gtest.h>

#include "FakeAnnotateHost.h"
#include "annotate/AnnotateCommands.h"
#include "annotate/AnnotateMouse.h"
#include "common/ScriptedPrompts.h"

namespace {

using Menu = AnnotateMouse::Menu;

// Each test gets a new host with an 800 x 600 gradient picture and no comments, in Draw mode. The
// commands and the mouse are built from that host, so the members must stay declared in this
// order.
class AnnotateMouseTest : public ::testing::Test {
  protected:
    // Press, one movement and release with the left button, as the picture reports them.
    void Drag(QPoint from, QPoint pointer, QPoint release) {
        // The press decides the kind of drag, so a test that needs only the result can go through
        // this helper.
        mouse.imageMouseDown(Qt::LeftButton, from.x(), from.y());
        mouse.imageMouseMove(pointer.x(), pointer.y());
        mouse.imageMouseUp(Qt::LeftButton, release.x(), release.y());
    }
    // True when no drag is under way, for example after a release, a cancelled edit or clearDrag.
    bool NoDrag() const { return mouse.drag() == AnnotateMouse::Drag::None; }

    // Holds the answers to any question a command would ask. The crop test checks through it that
    // nothing was asked.
    ScriptedPrompts prompts;
    FakeAnnotateHost host;
    AnnotateCommands commands{host};
    AnnotateMouse mouse{host, commands};
};

TEST_F(AnnotateMouseTest, DrawingMakesACommentFromThePressToTheRelease) {
    // The editor's first answer. Without it askCommentText returns nullopt and no comment is made.
    host.editorAnswers.push_back(QStringLiteral("Look here"));
    mouse.imageMouseDown(Qt::LeftButton, 50, 60);
    EXPECT_EQ(mouse.drag(), AnnotateMouse::Drag::Span);
    EXPECT_EQ(mouse.downPoint(), QPoint(50, 60));
    // The rubber line goes somewhere else first, so a forgotten piece of it would show.
    mouse.imageMouseMove(150, 300);
    // The movement (150, 300) is kept as (146, 296), 4 pixels up and left of the pointer.
    EXPECT_EQ(mouse.lastPoint(), QPoint(146, 296));
    // While the line is shown the picture differs from a full redraw.
    EXPECT_NE(host.tab.Image, host.FullRedraw()) << "the rubber line is shown";
    mouse.imageMouseMove(204, 124);
    mouse.imageMouseUp(Qt::LeftButton, 200, 120);

    // The tip is the press point and the text point is the release point, not the last movement's
    // (200, 120) rather than (204, 124).
    ASSERT_EQ(host.Count(), 1);
    const TComment& c = host.Comment(0);
    EXPECT_EQ(QPoint(c.TipX, c.TipY), QPoint(50, 60));
    EXPECT_EQ(QPoint(c.TextX, c.TextY), QPoint(200, 120));
    EXPECT_EQ(c.Text, QStringLiteral("Look here"));
    // The new comment takes the host's current drawing settings (pen 3, size 12), not its
    // defaults.
    EXPECT_EQ(c.Style.penWidth, host.settings.penWidth);
    EXPECT_EQ(c.Style.fontSize, host.settings.fontSize);
    EXPECT_EQ(c.Style.lineColor, host.settings.lineColor);
    // The editor opened once, with an empty text.
    EXPECT_EQ(host.editorShown, QStringList{QString()});
    EXPECT_TRUE(host.tab.isModified());
    // Legend entries are added once after the creation, and the new comment is numbered 1.
    EXPECT_EQ(host.legendAdds, 1);
    EXPECT_EQ(c.LegendNumber, 1);
    // After the release no comment is chosen.
    EXPECT_EQ(host.curIndex, -1);
    EXPECT_TRUE(NoDrag());
    EXPECT_EQ(host.tab.Image, host.FullRedraw()) << "rubber line erased, comment drawn";
}

TEST_F(AnnotateMouseTest, CancelInTheEditorCreatesNothingButErasesAndMakesLegendEntries) {
    // A comment the document already had, with no legend number yet.
    host.AddComment(400, 400, 500, 450, QStringLiteral("loaded"));
    // nullopt stands for Cancel in the editor.
    host.editorAnswers.push_back(std::nullopt);
    Drag({50, 60}, {300, 420}, {200, 120});
    EXPECT_EQ(host.Count(), 1);
    EXPECT_FALSE(host.tab.isModified());
    // The editor was still shown once, and the legend pass still ran and numbered the existing
    // comment.
    EXPECT_EQ(host.editorShown.size(), 1);
    EXPECT_EQ(host.legendAdds, 1);
    EXPECT_EQ(host.Comment(0).LegendNumber, 1) << "the document's comment got its entry";
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

TEST_F(AnnotateMouseTest, ATabClosedWhileTheEditorIsOpenGetsNoComment) {
    host.editorAnswers.push_back(QStringLiteral("too late"));
    // Runs while the editor is open, after the text was shown and before the answer is taken, so
    // the tab is gone when the answer arrives.
    host.whileEditing = [this] { host.hasTab = false; };
    Drag({50, 60}, {204, 124}, {200, 120});
    // The answer is dropped, and the legend is not touched either.
    EXPECT_EQ(host.Count(), 0);
    EXPECT_EQ(host.legendAdds, 0);
    EXPECT_TRUE(NoDrag());
}

TEST_F(AnnotateMouseTest, ReleaseAtThePressPointAsksNothingAndLeavesNoLine) {
    mouse.imageMouseDown(Qt::LeftButton, 50, 60);
    mouse.imageMouseMove(140, 160);
    // This movement leaves a rubber line from the press to (50, 60), inside the area the release
    // must erase.
    mouse.imageMouseMove(54, 64);  // back over the press point
    mouse.imageMouseUp(Qt::LeftButton, 50, 60);
    // A release exactly at the press point opens no editor and adds no legend entries.
    EXPECT_TRUE(host.editorShown.isEmpty());
    EXPECT_EQ(host.legendAdds, 0);
    EXPECT_TRUE(NoDrag());
    EXPECT_EQ(host.tab.Image, host.FullRedraw());

    // The last movement left a line to 4 pixels up and left of the pointer; a release at the
    // press point still takes it away.
    mouse.imageMouseDown(Qt::LeftButton, 50, 60);
    // The recorded point is (46, 56), so a short line is drawn even though the pointer is on the
    // press point.
    mouse.imageMouseMove(50, 60);
    EXPECT_NE(host.tab.Image, host.FullRedraw());
    mouse.imageMouseUp(Qt::LeftButton, 50, 60);
    EXPECT_TRUE(host.editorShown.isEmpty());
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

TEST_F(AnnotateMouseTest, PositionsAreLimitedToThePicture) {
    // The press is clamped into the picture: (-10, 700) becomes (0, 600), so the height itself is
    // a valid y.
    mouse.imageMouseDown(Qt::LeftButton, -10, 700);
    EXPECT_EQ(mouse.downPoint(), QPoint(0, 600));
    mouse.imageMouseMove(2, 1);
    // The pointer (2, 1) is kept as (2 - 4, 1 - 4) = (-2, -3), so recorded movements can go 4
    // pixels beyond the top-left.
    EXPECT_EQ(mouse.lastPoint(), QPoint(-2, -3));
    mouse.imageMouseMove(-50, -50);
    // (-50, -50) is clamped to (0, 0) first and then shifted to (-4, -4).
    EXPECT_EQ(mouse.lastPoint(), QPoint(-4, -4));
    mouse.imageMouseMove(5000, 5000);
    // (5000, 5000) is clamped to (800, 600) and shifted to (796, 596).
    EXPECT_EQ(mouse.lastPoint(), QPoint(796, 596));
    host.editorAnswers.push_back(QStringLiteral("edge"));
    // A release outside the picture still ends the drag and creates the comment.
    mouse.imageMouseUp(Qt::LeftButton, 900, -30);
    ASSERT_EQ(host.Count(), 1);
    // The text lands at (796, 0) for the release (900, -30), and the tip stays at the clamped
    // press point.
    EXPECT_EQ(QPoint(host.Comment(0).TextX, host.Comment(0).TextY), QPoint(796, 0));
    EXPECT_EQ(QPoint(host.Comment(0).TipX, host.Comment(0).TipY), QPoint(0, 600));
}

// One comment, its arrow from the text at (300, 200) to the point (100, 100).
struct DragCase {
    // The name becomes the parameterised test's name through the instantiation's name generator.
    const char* name;
    // The mode decides the drag kind: in Draw mode the text or the head moves alone, in Move mode
    // the whole comment moves.
    MouseMode mode;
    QPoint press;  // (305, 205) is in the text, (105, 103) in the arrow head
    // Exactly one of these is true in each case and tells which drag kind the press must start.
    bool aiming, draggingText, moving;
    QPoint tip, text;  // after the pointer went 30 right of the press (plus the 4-pixel offset)
};

// Runs DragsThePartUnderThePointer once for each DragCase below.
class CommentDragTest : public AnnotateMouseTest, public ::testing::WithParamInterface<DragCase> {};

TEST_P(CommentDragTest, DragsThePartUnderThePointer) {
    const DragCase& k = GetParam();
    host.mode = k.mode;
    host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    // A second comment far from the first, which must keep its place through the drag.
    host.AddComment(600, 500, 650, 520, QStringLiteral("Other"));
    mouse.imageMouseDown(Qt::LeftButton, k.press.x(), k.press.y());
    EXPECT_EQ(mouse.drag() == AnnotateMouse::Drag::Aim, k.aiming);
    EXPECT_EQ(mouse.drag() == AnnotateMouse::Drag::Text, k.draggingText);
    EXPECT_EQ(mouse.drag() == AnnotateMouse::Drag::Move, k.moving);
    EXPECT_NE(mouse.drag(), AnnotateMouse::Drag::Span);
    // The press chooses the comment under it and shows the drag cursor.
    EXPECT_EQ(host.curIndex, 0);
    EXPECT_EQ(mouse.cursor(), Qt::DragMoveCursor);

    // With the 4-pixel offset, the pointer +34, +4 becomes a movement of +30, 0 from the press.
    mouse.imageMouseMove(k.press.x() + 34, k.press.y() + 4);
    const TComment& c = host.Comment(0);
    EXPECT_EQ(QPoint(c.TipX, c.TipY), k.tip);
    EXPECT_EQ(QPoint(c.TextX, c.TextY), k.text);
    // The anchor follows the text point in every case.
    EXPECT_EQ(QPoint(c.AnchorX, c.AnchorY), k.text);
    if (k.aiming) {
        // The text stays hidden while the arrow is re-aimed.
        const QRect text(c.TextX + 2, c.TextY + 2, c.TextWidth - 4, c.TextHeight - 4);
        EXPECT_EQ(host.tab.Image.copy(text), host.tab.CleanImage.copy(text));
    } else {
        // Dragging text or the whole comment redraws it at its new place with nothing left behind.
        EXPECT_EQ(host.tab.Image, host.FullRedraw());
    }
    // The tab is only marked modified on the release.
    EXPECT_FALSE(host.tab.isModified());

    mouse.imageMouseUp(Qt::LeftButton, k.press.x() + 34, k.press.y() + 4);
    EXPECT_TRUE(NoDrag());
    EXPECT_TRUE(host.tab.isModified());
    EXPECT_EQ(host.curIndex, -1);
    // After the release the mouse forgets the comment it was on, and the host's choice is cleared
    // too.
    EXPECT_EQ(mouse.lastIndex(), -1);
    EXPECT_EQ(mouse.cursor(), Qt::ArrowCursor);
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
    EXPECT_EQ(QPoint(host.Comment(1).TipX, host.Comment(1).TipY), QPoint(600, 500));
    EXPECT_TRUE(host.editorShown.isEmpty());
}

// Four cases: text and head in Draw mode, then text and head in Move mode. In Move mode both
// points move by (30, 0).
INSTANTIATE_TEST_SUITE_P(Cases, CommentDragTest,
                         ::testing::Values(DragCase{"TextDragInDrawMode",
                                                    MouseMode::Draw,
                                                    {305, 205},
                                                    false,
                                                    true,
                                                    false,
                                                    {100, 100},
                                                    {330, 200}},
                                           DragCase{"ReAimInDrawMode",
                                                    MouseMode::Draw,
                                                    {105, 103},
                                                    true,
                                                    false,
                                                    false,
                                                    {130, 100},
                                                    {300, 200}},
                                           DragCase{"MoveByTheText",
                                                    MouseMode::Move,
                                                    {305, 205},
                                                    false,
                                                    false,
                                                    true,
                                                    {130, 100},
                                                    {330, 200}},
                                           DragCase{"MoveByTheHead",
                                                    MouseMode::Move,
                                                    {105, 103},
                                                    false,
                                                    false,
                                                    true,
                                                    {130, 100},
                                                    {330, 200}}),
                         [](const auto& info) { return std::string(info.param.name); });

// The press and release alone, with no movement, still mark the tab modified while the text stays
// at (300, 200).
TEST_F(AnnotateMouseTest, APressAndReleaseOnACommentMarksTheTabWithoutMoving) {
    host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    mouse.imageMouseDown(Qt::LeftButton, 305, 205);
    mouse.imageMouseUp(Qt::LeftButton, 305, 205);
    EXPECT_TRUE(host.tab.isModified());
    EXPECT_EQ(QPoint(host.Comment(0).TextX, host.Comment(0).TextY), QPoint(300, 200));
}

TEST_F(AnnotateMouseTest, OnOverlappingCommentsTheOlderWins) {
    host.AddComment(100, 100, 300, 200, QStringLiteral("older comment"));
    // The newer comment's text starts at (310, 205), inside the older one's text box, so (315,
    // 210) lies in both.
    host.AddComment(500, 500, 310, 205, QStringLiteral("newer comment"));
    // hitTest returns the first comment it finds in list order, so the older one wins.
    EXPECT_EQ(mouse.hitTest(315, 210).index, 0);
    mouse.imageMouseDown(Qt::LeftButton, 315, 210);
    EXPECT_EQ(host.curIndex, 0);
    EXPECT_EQ(mouse.drag(), AnnotateMouse::Drag::Text);
    // The dragged comment passes beneath the newer one, as while it was drawn.
    mouse.imageMouseMove(329, 214);
    mouse.imageMouseUp(Qt::LeftButton, 329, 214);
    EXPECT_EQ(host.Comment(0).TextX, 310);
    // The full redraw draws comments in list order, so this equality means the dragged older
    // comment stayed below the newer one.
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

TEST_F(AnnotateMouseTest, HitTestTriesTextBeforeHeadAndTellsNothingElsewhere) {
    host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    EXPECT_EQ(mouse.hitTest(305, 205).result, AnnotateMouse::HitTextBlock);
    EXPECT_EQ(mouse.hitTest(105, 103).result, AnnotateMouse::HitArrowHead);
    // A point on the arrow's line between head and text is no hit. Only the text block and the
    // arrow head count.
    EXPECT_EQ(mouse.hitTest(200, 150).result, AnnotateMouse::HitNothing) << "the line is not hit";
    host.curIndex = 0;
    // hitTestSelect chooses a comment only on a hit.
    EXPECT_EQ(mouse.hitTestSelect(10, 10), AnnotateMouse::HitNothing);
    EXPECT_EQ(host.curIndex, 0) << "a miss leaves the chosen comment";
}

// The menu a right click opens, and the cursor over the picture, by mode and by what is under
// the pointer.
struct MenuCase {
    const char* name;
    MouseMode mode;
    bool comments;
    // The right click's point. The hover movement is sent to this point plus (4, 4), so after the
    // offset it is tested here.
    QPoint at;
    Menu menu;
    // The comment the right press should choose, or -1 for none.
    int curIndex;
    Qt::CursorShape hover;  // the pointer at `at` + (4, 4)
};

// Runs MenuFollowsModeAndPointer once for each MenuCase below.
class RightClickTest : public AnnotateMouseTest, public ::testing::WithParamInterface<MenuCase> {};

TEST_P(RightClickTest, MenuFollowsModeAndPointer) {
    const MenuCase& k = GetParam();
    host.mode = k.mode;
    if (k.comments) {
        host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    }
    mouse.imageMouseMove(k.at.x() + 4, k.at.y() + 4);
    EXPECT_EQ(mouse.cursor(), k.hover);
    // The right press, not the menu call, chooses the comment under the pointer.
    mouse.imageMouseDown(Qt::RightButton, k.at.x(), k.at.y());
    // contextMenu reports whether a menu may open. It is false during a drag and without a tab.
    ASSERT_TRUE(mouse.contextMenu(k.at.x(), k.at.y()));
    EXPECT_EQ(mouse.popupMenu(), k.menu);
    EXPECT_EQ(host.curIndex, k.curIndex);
    // The right release must neither start a drag nor mark the tab.
    mouse.imageMouseUp(Qt::RightButton, k.at.x(), k.at.y());
    EXPECT_EQ(host.curIndex, k.curIndex) << "the release chooses the same comment";
    EXPECT_TRUE(NoDrag());
    EXPECT_FALSE(host.tab.isModified());
}

// In Draw and Move mode the menu follows what is under the pointer. In Crop mode it is always the
// crop menu, with a cross cursor, though a comment under the pointer is still chosen.
INSTANTIATE_TEST_SUITE_P(
    Cases, RightClickTest,
    ::testing::Values(
        MenuCase{"DrawOnText", MouseMode::Draw, true, {305, 205}, Menu::Text, 0, Qt::IBeamCursor},
        MenuCase{"DrawOnHead",
                 MouseMode::Draw,
                 true,
                 {105, 103},
                 Menu::Arrow,
                 0,
                 Qt::PointingHandCursor},
        MenuCase{"DrawOnEmptyPicture",
                 MouseMode::Draw,
                 true,
                 {600, 50},
                 Menu::Image,
                 -1,
                 Qt::ArrowCursor},
        MenuCase{"DrawWithoutComments",
                 MouseMode::Draw,
                 false,
                 {305, 205},
                 Menu::Image,
                 -1,
                 Qt::ArrowCursor},
        MenuCase{
            "MoveOnText", MouseMode::Move, true, {305, 205}, Menu::Text, 0, Qt::PointingHandCursor},
        MenuCase{"MoveOnHead",
                 MouseMode::Move,
                 true,
                 {105, 103},
                 Menu::Arrow,
                 0,
                 Qt::PointingHandCursor},
        MenuCase{"CropOnText", MouseMode::Crop, true, {305, 205}, Menu::Crop, 0, Qt::CrossCursor},
        MenuCase{"CropOnEmptyPicture",
                 MouseMode::Crop,
                 false,
                 {600, 50},
                 Menu::Crop,
                 -1,
                 Qt::CrossCursor}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(AnnotateMouseTest, NoMenuDuringADrag) {
    host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    mouse.imageMouseDown(Qt::LeftButton, 305, 205);
    // A press on a text starts a text drag, and the menu is refused while it lasts without ending
    // the drag.
    EXPECT_FALSE(mouse.contextMenu(305, 205));
    EXPECT_EQ(mouse.drag(), AnnotateMouse::Drag::Text);
}

TEST_F(AnnotateMouseTest, MoveModeWithoutCommentsIgnoresPresses) {
    host.mode = MouseMode::Move;
    // In Move mode a press off any comment starts nothing, with or without comments in the
    // document.
    mouse.imageMouseDown(Qt::LeftButton, 50, 60);
    EXPECT_TRUE(NoDrag());
    host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    mouse.imageMouseDown(Qt::LeftButton, 50, 60);
    EXPECT_TRUE(NoDrag()) << "no rubber line in Move mode";
}

TEST_F(AnnotateMouseTest, ReAimingOntoTheTextOriginDoesNotFail) {
    host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    mouse.imageMouseDown(Qt::LeftButton, 105, 103);
    ASSERT_EQ(mouse.drag(), AnnotateMouse::Drag::Aim);
    // The tip moves by the pointer's movement: from (105, 103) to (300, 200) puts it on the
    // text origin.
    mouse.imageMouseMove(300 + 4 + 5, 200 + 4 + 3);
    mouse.imageMouseUp(Qt::LeftButton, 309, 207);
    const TComment& c = host.Comment(0);
    EXPECT_EQ(QPoint(c.TipX, c.TipY), QPoint(300, 200));
    // The tip on the text's own origin must still give a normal redraw.
    EXPECT_EQ(host.tab.Image, host.FullRedraw());
}

TEST_F(AnnotateMouseTest, DoubleClickOnATextEditsItAndTheNextMovementDropsTheDrag) {
    // The text holds carriage returns and a line break that the editor is expected to get without.
    host.AddComment(100, 100, 300, 200, QStringLiteral("one two\r\r\nthree"));
    host.editorAnswers.push_back(std::nullopt);
    mouse.imageMouseDown(Qt::LeftButton, 305, 205);
    mouse.imageMouseUp(Qt::LeftButton, 305, 205);
    // Marking the tab saved here lets the last check show that the double-click sequence changed
    // nothing.
    host.tab.markSaved();
    mouse.imageDoubleClick(305, 205);
    // The double-click opened the editor on the text with its carriage returns and line break
    // removed. The editor was then cancelled.
    EXPECT_EQ(host.editorShown, QStringList{QStringLiteral("one twothree")});
    EXPECT_TRUE(mouse.justDoubleClicked());
    // The press that belongs to the double-click starts a text drag ...
    mouse.imageMouseDown(Qt::LeftButton, 305, 205);
    EXPECT_EQ(mouse.drag(), AnnotateMouse::Drag::Text);
    // ... which the first movement drops.
    mouse.imageMouseMove(340, 240);
    EXPECT_TRUE(NoDrag());
    EXPECT_FALSE(mouse.justDoubleClicked());
    EXPECT_EQ(host.Comment(0).TextX, 300);
    EXPECT_FALSE(host.tab.isModified());
}

TEST_F(AnnotateMouseTest, CropModeSpansTheSelectionEitherWay) {
    host.mode = MouseMode::Crop;
    mouse.imageMouseDown(Qt::LeftButton, 300, 250);
    EXPECT_EQ(mouse.drag(), AnnotateMouse::Drag::Span);
    // A crop press alone shows no selection yet.
    EXPECT_FALSE(host.selectionShowing) << "the selection appears with the first movement";
    mouse.imageMouseMove(100, 50);
    EXPECT_TRUE(host.selectionShowing);
    // The selection is the normalised rectangle between the press (300, 250) and the pointer (100,
    // 50), with no 4-pixel offset: 200 x 200 from (100, 50).
    EXPECT_EQ(host.selection, QRect(100, 50, 200, 200));
    EXPECT_EQ(mouse.cursor(), Qt::CrossCursor);
    EXPECT_EQ(mouse.popupMenu(), Menu::Crop);
    mouse.imageMouseMove(900, -20);
    // The pointer (900, -20) is clamped to (800, 0), giving (300, 0) to (800, 250).
    EXPECT_EQ(host.selection, QRect(300, 0, 500, 250)) << "limited to the picture";
    mouse.imageMouseUp(Qt::LeftButton, 900, -20);
    EXPECT_NE(mouse.drag(), AnnotateMouse::Drag::Span);
    EXPECT_TRUE(host.selectionShowing) << "the selection stays after the release";
    // The release keeps the selection but does not crop. Cropping takes a double-click inside the
    // selection.
    EXPECT_EQ(host.tab.Image.size(), QSize(800, 600));
}

TEST_F(AnnotateMouseTest, DoubleClickInsideTheSelectionCropsWithoutAsking) {
    host.mode = MouseMode::Crop;
    // A comment inside the selection, so the crop has a comment to keep.
    host.AddComment(150, 100, 200, 150, QStringLiteral("in"));
    host.setSelection(QRect(100, 50, 200, 200));
    mouse.imageDoubleClick(50, 50);
    // A double-click outside the selection neither crops nor hides it.
    EXPECT_EQ(host.tab.Image.size(), QSize(800, 600)) << "outside the selection: nothing";
    mouse.imageDoubleClick(150, 150);
    EXPECT_TRUE(prompts.asked().empty());
    // The picture becomes the selection's 200 x 200 at once, with no question asked through the
    // prompts.
    EXPECT_EQ(host.tab.Image.size(), QSize(200, 200));
    EXPECT_FALSE(host.selectionShowing);
    // The crop leaves a flag so that the press belonging to the double-click starts no new
    // selection.
    EXPECT_TRUE(mouse.skipsNextPress());
    mouse.imageMouseDown(Qt::LeftButton, 150, 150);
    EXPECT_NE(mouse.drag(), AnnotateMouse::Drag::Span) << "the double-click's press is skipped";
    EXPECT_FALSE(mouse.skipsNextPress());
    EXPECT_FALSE(host.tab.isModified());
}

TEST_F(AnnotateMouseTest, NothingHappensWithoutACurrentTab) {
    // currentTab returns nullptr from here on, and every handler must then do nothing.
    host.hasTab = false;
    mouse.imageMouseDown(Qt::LeftButton, 50, 60);
    mouse.imageMouseMove(100, 100);
    mouse.imageMouseUp(Qt::LeftButton, 100, 100);
    mouse.imageDoubleClick(100, 100);
    EXPECT_FALSE(mouse.contextMenu(100, 100));
    EXPECT_TRUE(NoDrag());
    EXPECT_TRUE(host.editorShown.isEmpty());
}

TEST_F(AnnotateMouseTest, ClearDragDropsEveryHalfDoneAction) {
    host.AddComment(100, 100, 300, 200, QStringLiteral("Note"));
    mouse.imageMouseDown(Qt::LeftButton, 305, 205);
    // clearDrag ends the text drag begun by the press.
    mouse.clearDrag();
    EXPECT_TRUE(NoDrag());
    // The press a crop's double-click left to skip is not skipped on the new tab either.
    host.mode = MouseMode::Crop;
    host.setSelection(QRect(100, 50, 200, 200));
    mouse.imageDoubleClick(150, 150);
    ASSERT_TRUE(mouse.skipsNextPress());
    // clearDrag also clears the flag to skip the next press.
    mouse.clearDrag();
    EXPECT_FALSE(mouse.skipsNextPress());
}

TEST(rubberLineRect, CoversTheLineWithItsPen) {
    // The rectangle reaches the pen width past both ends: (50, 60) to (200, 120) with pen 2 gives
    // 48..202 by 58..122, which is 155 x 65 with both edges included. The points' order does not
    // matter, as the second call with pen 1 gives 49..201 by 59..121.
    EXPECT_EQ(AnnotateMouse::rubberLineRect(50, 60, 200, 120, 2), QRect(48, 58, 155, 65));
    EXPECT_EQ(AnnotateMouse::rubberLineRect(200, 120, 50, 60, 1), QRect(49, 59, 153, 63));
}

}  // namespace
