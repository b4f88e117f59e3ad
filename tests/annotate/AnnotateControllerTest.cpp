/*
 * Drives AnnotateController through real widgets: a shown 500 by 400 window holds a QTabWidget
 * with the mail page, TImagePages adds picture tabs to it, and the legend model and commands are
 * connected to the controller's signals. QTest sends mouse and key input to each tab's View, whose
 * points are picture points, and results are read from the tab's comments and images, the legend's
 * memo text, the menus and the crop frame. Questions are answered by ScriptedPrompts; the comment
 * editor is answered by a zero-delay timer queued before the input that opens it, which fires once
 * the open editor spins an event loop.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>

#include "annotate/AnnotateController.h"
#include "annotate/FlashingRectangle.h"
#include "annotate/ImageView.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "annotate/TfrmComment.h"
#include "common/ScriptedPrompts.h"
#include "compose/ImagePagesLegend.h"
#include "compose/LegendCommands.h"
#include "compose/LegendModel.h"
#include "settings/Settings.h"
#include "util/ColorValue.h"

namespace {

using Button = Prompts::Button;

// Red and green are x and y modulo 256 and blue is 60 times x/256, up to 180 at x = 799, so a crop
// taken a few pixels off gives a different image and offset errors show in comparisons.
QImage Gradient(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            image.setPixel(x, y, qRgb(x % 256, y % 256, (x / 256) * 60));
        }
    }
    return image;
}

// The main window's pieces around the controller: the page control with its "EMail" page, the
// pages, the mail legend, and a window 500 by 400, so an 800 by 600 picture scrolls.
class AnnotateControllerTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        tabs->addTab(new QWidget, QStringLiteral("EMail"));
        window.resize(500, 400);
        // Stores the fixture's drawing style in the live settings before the controller takes its
        // drawing defaults.
        Settings::Values v = live.values();
        v.drawing = settings;
        live.commit(v);
        // As the main window wires them.
        QObject::connect(&controller, &AnnotateController::commentsAdded, &legend,
                         &LegendCommands::addMissingEntries);
        QObject::connect(&controller, &AnnotateController::commentRemoving, &legend,
                         &LegendCommands::removeEntryOf);
        QObject::connect(&controller, &AnnotateController::commentTextChanged, &legend,
                         &LegendCommands::replaceEntryTextOf);
        controller.takeDrawingDefaults();
        window.show();
        // Mouse events, cursor shapes and visibility checks need the window on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The uncropped picture is the loaded one, so the tab starts with no crop to undo; Redraw
    // builds Image, and processEvents lets the new tab lay out before input arrives.
    TImageTab& addTab(const QString& caption) {
        TImageTab& tab = pages.addTab(caption);
        tab.CleanImage = Gradient(800, 600);
        tab.UncroppedImage = tab.CleanImage;
        tab.Redraw();
        QApplication::processEvents();
        return tab;
    }

    // Puts a comment in the fixture's style straight into the tab, as if loaded; no signal is
    // sent, so it has no legend entry until addMissingEntries runs.
    TComment& AddComment(TImageTab& tab, QPoint tip, QPoint text, const QString& words) {
        const CommentStyle& s = settings;
        tab.Comments.push_back(std::make_unique<TComment>(tip, text, words, s));
        tab.Redraw();
        return *tab.Comments.back();
    }

    // Expected picture: the clean image with each comment's arrow and then its text painted in
    // list order.
    static QImage FullRedraw(const TImageTab& tab) {
        QImage image = tab.CleanImage.copy();
        QPainter painter(&image);
        for (const auto& c : tab.Comments) {
            c->DrawArrow(painter);
            c->DrawText(painter);
        }
        return image;
    }

    // The editor, once open, gets `text` typed into it and is closed with the button.
    void AnswerEditor(const QString& text, bool ok = true) {
        TfrmComment* editor = controller.commentEditor();
        // Queued now, it runs inside the editor's event loop once input opens it, types into Memo1
        // and closes with OK or Cancel.
        QTimer::singleShot(0, editor, [editor, text, ok] {
            QTest::keyClicks(editor->Memo1, text);
            QTest::mouseClick(ok ? editor->bnOk : editor->bnCancel, Qt::LeftButton);
        });
    }

    // Right-clicks the picture; the menu that opens is closed again. Returns the menu.
    QMenu* RightClick(ImageView* view, QPoint at) {
        // Each menu records itself and schedules its own close as it is about to show, so its exec
        // returns; press and release surround the context-menu event as in a real right-click.
        QMenu* shown = nullptr;
        for (QMenu* m :
             {controller.mnuImage, controller.mnuArrow, controller.mnuText, controller.mnuCrop}) {
            QObject::connect(m, &QMenu::aboutToShow, m, [&shown, m] {
                shown = m;
                QTimer::singleShot(0, m, &QMenu::close);
            });
        }
        QTest::mousePress(view, Qt::RightButton, {}, at);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->mapToGlobal(at));
        QApplication::sendEvent(view, &event);
        QTest::mouseRelease(view, Qt::RightButton, {}, at);
        for (QMenu* m :
             {controller.mnuImage, controller.mnuArrow, controller.mnuText, controller.mnuCrop}) {
            // The lambdas hold the local shown by reference, so they are dropped before it goes
            // out of scope and before the next call connects new ones.
            QObject::disconnect(m, &QMenu::aboutToShow, m, nullptr);
        }
        return shown;
    }

    ScriptedPrompts prompts;
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    TImagePages pages{tabs};
    ImagePagesLegend legendComments{pages};
    LegendModel model{&legendComments};
    LegendCommands legend{model, pages};
    Settings live;
    AnnotateController controller{pages, live, &window};
    // Style committed in SetUp and given to AddComment's comments: pen width 2, red lines, black,
    // a white font background, DejaVu Sans at size 10.
    CommentStyle settings{2,
                          ColorValue::clRed,
                          ColorValue::clBlack,
                          ColorValue::clWhite,
                          QStringLiteral("DejaVu Sans"),
                          10};
};

// The press point becomes the tip and the release point (200,120) the text point, though the last
// move went to (204,124). The legend line reads "number. (caption) : text" after a "\r\n".
TEST_F(AnnotateControllerTest, DrawingWithTheMouseMakesACommentAndItsLegendEntry) {
    TImageTab& tab = addTab(QStringLiteral("screen01"));
    AnswerEditor(QStringLiteral("Look here"));
    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseMove(tab.View, QPoint(120, 90));
    QTest::mouseMove(tab.View, QPoint(204, 124));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(200, 120));

    ASSERT_EQ(tab.Comments.size(), 1u);
    const TComment& c = *tab.Comments[0];
    EXPECT_EQ(QPoint(c.TipX, c.TipY), QPoint(50, 60));
    EXPECT_EQ(QPoint(c.TextX, c.TextY), QPoint(200, 120));
    EXPECT_EQ(c.Text, QStringLiteral("Look here"));
    EXPECT_EQ(c.LegendNumber, 1);
    EXPECT_EQ(model.PrevMemoText(), QStringLiteral("\r\n1. (screen01) : Look here"));
    EXPECT_TRUE(tab.isModified());
    EXPECT_EQ(tab.Image, FullRedraw(tab));
}

// At the editor's minimum size the twelve words wrap; the wraps are stored as " \r\r\n" soft
// breaks, and TextLines gives at least two lines that join back with spaces into the typed words.
TEST_F(AnnotateControllerTest, ATextTheEditorWrappedIsDrawnOnTheSameLines) {
    TImageTab& tab = addTab(QStringLiteral("screen01"));
    TfrmComment* editor = controller.commentEditor();
    editor->resize(TfrmComment::kMinWidth, TfrmComment::kMinHeight);
    QString words;
    for (int i = 0; i < 12; ++i) {
        words += QStringLiteral("word%1 ").arg(i);
    }
    AnswerEditor(words.trimmed());
    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseMove(tab.View, QPoint(104, 204));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(100, 200));
    ASSERT_EQ(tab.Comments.size(), 1u);
    const QString text = tab.Comments[0]->Text;
    EXPECT_TRUE(text.contains(QStringLiteral(" \r\r\n"))) << text.toStdString();
    const QStringList lines = TComment::TextLines(text);
    EXPECT_GE(lines.size(), 2);
    EXPECT_EQ(lines.join(u' '), words.trimmed());
}

// Cancel after a drag adds no comment and leaves no rubber-band line; the comment put in by
// AddComment still gets legend number 1.
TEST_F(AnnotateControllerTest, CancelInTheEditorCreatesNothingButLeavesNoLine) {
    TImageTab& tab = addTab(QStringLiteral("screen01"));
    AddComment(tab, {400, 400}, {450, 450}, QStringLiteral("loaded"));
    AnswerEditor(QStringLiteral("ignored"), false);
    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(50, 60));
    QTest::mouseMove(tab.View, QPoint(204, 124));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(200, 120));
    EXPECT_EQ(tab.Comments.size(), 1u);
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(tab.Image, FullRedraw(tab));
    EXPECT_EQ(tab.Comments[0]->LegendNumber, 1) << "the loaded comment got its entry";
}

// A press inside the text at (300,200) shows the drag cursor; after the moves the text point is
// expected at (330,200), not at the raw (+34,+4) offset, while the tip stays and the cursor
// returns to an arrow.
TEST_F(AnnotateControllerTest, DraggingATextWithTheMouseMovesTheTextOnly) {
    TImageTab& tab = addTab(QStringLiteral("screen01"));
    TComment& c = AddComment(tab, {100, 100}, {300, 200}, QStringLiteral("Note"));
    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(305, 205));
    EXPECT_EQ(tab.View->cursor().shape(), Qt::DragMoveCursor);
    QTest::mouseMove(tab.View, QPoint(322, 209));
    QTest::mouseMove(tab.View, QPoint(339, 209));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(339, 209));
    EXPECT_EQ(QPoint(c.TextX, c.TextY), QPoint(330, 200));
    EXPECT_EQ(QPoint(c.TipX, c.TipY), QPoint(100, 100));
    EXPECT_TRUE(tab.isModified());
    EXPECT_EQ(tab.Image, FullRedraw(tab));
    EXPECT_EQ(tab.View->cursor().shape(), Qt::ArrowCursor);
}

// The menu follows what lies under the pointer: the text chooses comment 0 and opens mnuText, the
// arrow near its tip opens mnuArrow, and empty picture opens mnuImage and clears the choice to -1.
// In Crop mode mnuCrop opens even over the text.
TEST_F(AnnotateControllerTest, RightClickMenusAndTheirCommands) {
    TImageTab& tab = addTab(QStringLiteral("screen01"));
    AddComment(tab, {100, 100}, {300, 200}, QStringLiteral("Note"));
    EXPECT_EQ(RightClick(tab.View, {305, 205}), controller.mnuText);
    EXPECT_EQ(pages.CurIndex(), 0);
    EXPECT_EQ(RightClick(tab.View, {105, 103}), controller.mnuArrow);
    EXPECT_EQ(RightClick(tab.View, {600, 500}), controller.mnuImage);
    EXPECT_EQ(pages.CurIndex(), -1);
    controller.SetMode(MouseMode::Crop);
    EXPECT_EQ(RightClick(tab.View, {305, 205}), controller.mnuCrop);

    QStringList captions;
    for (QAction* a : controller.mnuText->actions()) {
        captions << a->text();
    }
    EXPECT_EQ(captions, (QStringList{"&Properties", "&Edit", "&Delete"}));
    captions.clear();
    for (QAction* a : controller.mnuImage->actions()) {
        captions << a->text();
    }
    // The empty captions are separators.
    EXPECT_EQ(captions, (QStringList{"&Save image", "&Delete image", "&Clear", "", "&Redact", "",
                                     "Undo", "Redo"}));

    // Back in Draw mode the right-click chooses the comment again, and the third text-menu action,
    // &Delete, removes it and marks the tab.
    controller.SetMode(MouseMode::Draw);
    RightClick(tab.View, {305, 205});
    controller.mnuText->actions().at(2)->trigger();
    EXPECT_TRUE(tab.Comments.empty());
    EXPECT_TRUE(tab.isModified());
}

// The redaction colour comes from the live settings, here red. Dragging from (40,30) to (90,70)
// fills QRect(40,30,50,40) in both images and hides the selection; Ctrl+Z restores the gradient,
// and Esc returns to Draw, unchecks RedactItem and disables LeaveRedactItem.
TEST_F(AnnotateControllerTest, RedactFromThePictureMenuBurnsTheSettingsColourUntilEsc) {
    TImageTab& tab = addTab(QStringLiteral("screen01"));
    Settings::Values v = live.values();
    v.redactColor = ColorValue::clRed;
    live.commit(v);
    controller.RedactItem->trigger();
    EXPECT_EQ(controller.Mode(), MouseMode::Redact);

    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(40, 30));
    QTest::mouseMove(tab.View, QPoint(90, 70));
    EXPECT_EQ(tab.View->cursor().shape(), Qt::CrossCursor);
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(90, 70));
    const QImage expected = [] {
        QImage image = Gradient(800, 600);
        QPainter(&image).fillRect(QRect(40, 30, 50, 40), Qt::red);
        return image;
    }();
    EXPECT_EQ(tab.CleanImage, expected);
    EXPECT_EQ(tab.Image, expected);
    EXPECT_TRUE(tab.isModified());
    EXPECT_FALSE(controller.isSelectionShowing());
    EXPECT_TRUE(controller.UndoItem->isEnabled());
    EXPECT_EQ(controller.UndoItem->text(), QStringLiteral("Undo Redact"));

    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tab.CleanImage, Gradient(800, 600));
    EXPECT_EQ(tab.Image, Gradient(800, 600));
    EXPECT_FALSE(controller.UndoItem->isEnabled());

    QTest::keyClick(&window, Qt::Key_Escape);
    EXPECT_EQ(controller.Mode(), MouseMode::Draw);
    EXPECT_FALSE(controller.RedactItem->isChecked());
    EXPECT_FALSE(controller.LeaveRedactItem->isEnabled()) << "Esc is the window's again";
}

// Three comments with tips at x 100, 250 and 400 get entries 1 to 3; deleting the middle one
// renumbers "c2" to 2 in the memo and on the comment.
TEST_F(AnnotateControllerTest, DeletingTheSecondOfThreeLegendCommentsRenumbersTheThird) {
    TImageTab& tab = addTab(QStringLiteral("shot"));
    for (int i = 0; i < 3; ++i) {
        AddComment(tab, {100 + 150 * i, 100}, {120 + 150 * i, 300}, QStringLiteral("c%1").arg(i));
    }
    legend.addMissingEntries();
    pages.chooseComment(1);
    controller.deleteChosenComment();
    EXPECT_EQ(model.PrevMemoText(), QStringLiteral("\r\n1. (shot) : c0\r\n2. (shot) : c2"));
    ASSERT_EQ(tab.Comments.size(), 2u);
    EXPECT_EQ(tab.Comments[1]->LegendNumber, 2);
}

// The double-click opens the editor on the text at (300,200), where the queued call checks "old",
// replaces it and presses OK. Its press starts no drag, so the move and release leave TextX at
// 300; the legend line changes while the tab stays unmodified.
TEST_F(AnnotateControllerTest, EditByDoubleClickChangesTheLegendTextButNotModified) {
    TImageTab& tab = addTab(QStringLiteral("shot"));
    AddComment(tab, {100, 100}, {300, 200}, QStringLiteral("old"));
    AddComment(tab, {500, 100}, {600, 300}, QStringLiteral("other"));
    legend.addMissingEntries();
    TfrmComment* editor = controller.commentEditor();
    QTimer::singleShot(0, editor, [editor] {
        EXPECT_EQ(editor->Memo1->toPlainText(), QStringLiteral("old"));
        editor->Memo1->selectAll();
        QTest::keyClicks(editor->Memo1, QStringLiteral("brand new"));
        QTest::mouseClick(editor->bnOk, Qt::LeftButton);
    });
    QTest::mouseDClick(tab.View, Qt::LeftButton, {}, QPoint(305, 205));
    QTest::mouseMove(tab.View, QPoint(330, 230));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(330, 230));
    EXPECT_EQ(tab.Comments[0]->Text, QStringLiteral("brand new"));
    EXPECT_EQ(tab.Comments[0]->TextX, 300) << "the double-click's press dragged nothing";
    EXPECT_EQ(model.PrevMemoText(),
              QStringLiteral("\r\n1. (shot) : brand new\r\n2. (shot) : other"));
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(tab.Image, FullRedraw(tab));
}

// The 800 by 600 picture scrolls by (300,200) in the smaller window. The drag from (450,350) to
// (550,450) spans (450,350,100,100), and the frame sits at (450-300, 350-200) = (150,150) in the
// viewport, as a widget of its own rather than paint in Image.
TEST_F(AnnotateControllerTest, CropOnAScrolledPictureTakesThePartUnderTheSelection) {
    TImageTab& tab = addTab(QStringLiteral("screen01"));
    AddComment(tab, {460, 360}, {480, 380}, QStringLiteral("in"));
    tab.ScrollBox->horizontalScrollBar()->setValue(300);
    tab.ScrollBox->verticalScrollBar()->setValue(200);
    QApplication::processEvents();
    controller.commands().cropImage(true);
    EXPECT_EQ(controller.Mode(), MouseMode::Crop)
        << "without a selection the button switches modes";
    EXPECT_TRUE(prompts.asked().empty());

    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(450, 350));
    QTest::mouseMove(tab.View, QPoint(500, 400));
    QTest::mouseMove(tab.View, QPoint(550, 450));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(550, 450));
    FlashingRectangle* frame = controller.cropSelection();
    ASSERT_NE(frame, nullptr);
    EXPECT_TRUE(frame->isVisible());
    EXPECT_EQ(frame->spannedRect(), QRect(450, 350, 100, 100));
    EXPECT_EQ(frame->mapTo(tab.ScrollBox->viewport(), QPoint(0, 0)), QPoint(150, 150))
        << "drawn where the pointer was";
    EXPECT_EQ(tab.Image.size(), QSize(800, 600)) << "the frame is not drawn into the picture";
    EXPECT_EQ(tab.View->cursor().shape(), Qt::CrossCursor);

    controller.updateCropMenu();
    EXPECT_FALSE(controller.UndoCropItem->isEnabled());
    // A double-click inside the frame crops without a question: picture and View become 100 by
    // 100, the frame hides, the tip (460,360) moves to (10,10) and the mode stays Crop; undo
    // brings back 800 by 600 and (460,360).
    QTest::mouseDClick(tab.View, Qt::LeftButton, {}, QPoint(500, 400));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(500, 400));
    EXPECT_TRUE(prompts.asked().empty()) << "a double-click crops without asking";
    EXPECT_EQ(tab.CleanImage, tab.UncroppedImage.copy(450, 350, 100, 100));
    EXPECT_EQ(tab.View->size(), QSize(100, 100));
    EXPECT_FALSE(frame->isVisible());
    EXPECT_EQ(QPoint(tab.Comments[0]->TipX, tab.Comments[0]->TipY), QPoint(10, 10));
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(controller.Mode(), MouseMode::Crop);

    controller.updateCropMenu();
    EXPECT_TRUE(controller.UndoCropItem->isEnabled());
    controller.commands().undoCrop();
    EXPECT_EQ(tab.View->size(), QSize(800, 600));
    EXPECT_EQ(QPoint(tab.Comments[0]->TipX, tab.Comments[0]->TipY), QPoint(460, 360));
}

TEST_F(AnnotateControllerTest, TheSelectionResizedByItsEdgeAndCroppedFromItsFrame) {
    TImageTab& tab = addTab(QStringLiteral("one"));
    controller.SetMode(MouseMode::Crop);
    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(tab.View, QPoint(300, 250));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(300, 250));
    // The drag gave a 200 by 200 frame at (100,50), so its local x runs 0 to 199 and a press at
    // 199 grabs the right edge.
    FlashingRectangle* frame = controller.cropSelection();
    ASSERT_NE(frame, nullptr);
    // The right edge goes 40 pixels further right.
    QTest::mousePress(frame, Qt::LeftButton, {}, QPoint(199, 100));
    QTest::mouseMove(frame, QPoint(239, 100));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(239, 100));
    EXPECT_EQ(controller.selectionRect(), QRect(100, 50, 240, 200));
    // A double-click on the frame itself crops as one inside it does.
    QTest::mouseDClick(frame, Qt::LeftButton, {}, QPoint(1, 100));
    QTest::mouseRelease(frame, Qt::LeftButton, {}, QPoint(1, 100));
    EXPECT_TRUE(prompts.asked().empty());
    EXPECT_EQ(tab.CleanImage, tab.UncroppedImage.copy(100, 50, 240, 200));
    // After cropping from the frame, no press is left to be skipped.
    EXPECT_FALSE(controller.mouse().skipsNextPress());
}

// The toolbar crop asks before cropping a selection. A new span started afterwards is dropped when
// another tab is added: the selection hides and the drag is no longer Span; the final release lets
// go of the held button.
TEST_F(AnnotateControllerTest, TheToolbarCropAsksAndAModeOrTabSwitchDropsTheSelection) {
    TImageTab& first = addTab(QStringLiteral("one"));
    controller.SetMode(MouseMode::Crop);
    QTest::mousePress(first.View, Qt::LeftButton, {}, QPoint(100, 50));
    QTest::mouseMove(first.View, QPoint(300, 250));
    QTest::mouseRelease(first.View, Qt::LeftButton, {}, QPoint(300, 250));
    prompts.answer(Button::Yes);
    controller.commands().cropImage(true);
    EXPECT_EQ(prompts.askedTexts(), QStringList{QStringLiteral("Do you want to crop the image?")});
    EXPECT_EQ(first.CleanImage.size(), QSize(200, 200));

    QTest::mousePress(first.View, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(first.View, QPoint(50, 50));
    EXPECT_TRUE(controller.isSelectionShowing());
    addTab(QStringLiteral("two"));
    EXPECT_FALSE(controller.isSelectionShowing());
    EXPECT_NE(controller.mouse().drag(), AnnotateMouse::Drag::Span);
    QTest::mouseRelease(first.View, Qt::LeftButton, {}, QPoint(50, 50));
}

// The picture menu's third action, &Clear, asks; Yes removes the comment and leaves the clean
// picture.
TEST_F(AnnotateControllerTest, ClearFromThePictureMenu) {
    TImageTab& tab = addTab(QStringLiteral("one"));
    AddComment(tab, {100, 100}, {300, 200}, QStringLiteral("Note"));
    prompts.answer(Button::Yes);
    controller.mnuImage->actions().at(2)->trigger();
    EXPECT_TRUE(tab.Comments.empty());
    EXPECT_EQ(tab.Image, tab.CleanImage);
    EXPECT_TRUE(tab.isModified());
}

// Closing the tab is confirmed with Yes; both of its legend entries go, leaving the memo text
// empty.
TEST_F(AnnotateControllerTest, ClosingATabDeletesItsCommentsFromTheLegend) {
    TImageTab& tab = addTab(QStringLiteral("one"));
    AddComment(tab, {100, 100}, {300, 200}, QStringLiteral("a"));
    AddComment(tab, {500, 100}, {600, 200}, QStringLiteral("b"));
    legend.addMissingEntries();
    prompts.answer(Button::Yes);
    pages.closeCurrentTab();
    EXPECT_EQ(model.LegendCount(), 0);
    EXPECT_EQ(model.PrevMemoText(), QString());
    EXPECT_EQ(pages.tabCount(), 0);
}

}  // namespace

// The editor and its text field are already polished and still hidden before any drawing.
TEST_F(AnnotateControllerTest, TheCommentEditorIsReadyBeforeTheFirstArrow) {
    // Made, styled and laid out at start; the first drawn arrow only shows it.
    TfrmComment* editor = controller.commentEditor();
    EXPECT_TRUE(editor->testAttribute(Qt::WA_WState_Polished));
    EXPECT_TRUE(editor->Memo1->testAttribute(Qt::WA_WState_Polished));
    EXPECT_FALSE(editor->isVisible());
}
