/*
 * Tests the per-tab undo history of AnnotateController. The fixture builds a window with the tab
 * pages, a mail legend model and commands, settings, a style dialog that picks another style, and
 * the controller, all wired so that comment signals keep the legend in step. It then adds one tab
 * with an 800x600 patterned picture, three callouts and a one-line mail text. For each kind of
 * edit in a table, EveryEdit takes a snapshot before and after, then checks that undo gives the
 * first, redo the second, and undo the first again. Other tests cover legend numbers, the modified
 * flag, keys, separate histories and reuse of the cropped-away pictures.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QApplication>
#include <QPainter>
#include <QTabWidget>
#include <QTest>
#include <QVBoxLayout>
#include <functional>

#include "annotate/AnnotateController.h"
#include "annotate/ImageView.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "annotate/TfrmComment.h"
#include "common/ScriptedPrompts.h"
#include "compose/ImagePagesLegend.h"
#include "compose/LegendCommands.h"
#include "compose/LegendModel.h"
#include "settings/DrawingStyleDialog.h"
#include "settings/Settings.h"
#include "util/ColorValue.h"

namespace {

// A picture no two places of which look alike.
QImage Pattern(int width, int height) {
    // Red is x % 256 and green is y % 256, while blue marks the 256-pixel block; for example,
    // pixel (300, 10) is (44, 10, 50). Any shift or crop of the picture therefore changes the
    // pixels being compared.
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        // Format_RGB32 keeps each pixel as one 32-bit QRgb, so a scan line can be written as an
        // array of them.
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < width; ++x) {
            line[x] = qRgb(x % 256, y % 256, (x / 256 * 50 + y / 256 * 90) % 256);
        }
    }
    return image;
}

const CommentStyle kStyle{
    2, ColorValue::clRed, ColorValue::clBlack, ColorValue::clWhite, QStringLiteral("DejaVu Sans"),
    10};
// Pen width 4 against 2 and size 14 against 10, so a restyle shows in the "pen" and "size" parts
// of each comment's line in the snapshot.
const CommentStyle kOtherStyle{
    4, 0x00FF0000u, ColorValue::clWhite, ColorValue::clBlack, QStringLiteral("DejaVu Sans"), 14};

// The Drawing page answering OK with another style, as a user picking one would.
class PickingStyleDialog : public DrawingStyleDialog {
  public:
    explicit PickingStyleDialog(Settings& settings) : m_settings(settings) {}
    // Always commits kOtherStyle and returns true, like a user picking that style and pressing OK.
    bool editDrawingStyle(const std::optional<CommentStyle>&) override {
        Settings::Values v = m_settings.values();
        v.drawing = kOtherStyle;
        m_settings.commit(v);
        return true;
    }

  private:
    Settings& m_settings;
};

// Everything an edit can change: the pictures, each comment as it is drawn and numbered, and
// the mail text with its legend.
struct TabState {
    // The picture as drawn with its callouts, the clean picture, and the picture as it was before
    // any crop.
    QImage shown;
    QImage clean;
    QImage uncropped;
    QStringList comments;
    // The mail text together with its legend lines, as PrevMemoText returns it.
    QString mailText;

    // The defaulted comparison checks every field, and QImage compares pixel data, so any change
    // in a picture, a comment or the mail makes two states unequal.
    bool operator==(const TabState&) const = default;
};

// GoogleTest uses this to print a state in failure messages: the comments, the mail with CR LF
// shown as \n, and the size of the clean picture, but not its pixels.
void PrintTo(const TabState& s, std::ostream* os) {
    *os << s.comments.join(QStringLiteral(" | ")).toStdString() << " / mail "
        << QString(s.mailText).replace(QStringLiteral("\r\n"), QStringLiteral("\\n")).toStdString()
        << " / picture " << s.clean.width() << 'x' << s.clean.height();
}

// The main window's pieces around the controller, wired as the window wires them, over one tab
// with three callouts in the mail legend below a line of mail text.
class UndoHistoryTest : public ::testing::Test {
  protected:
    void SetUp() override {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        tabs->addTab(new QWidget, QStringLiteral("EMail"));
        window.resize(900, 700);
        Settings::Values v = live.values();
        v.drawing = kStyle;
        v.redactColor = ColorValue::clBlack;
        v.redactStyle = QStringLiteral("Box");
        live.commit(v);
        // These four connections send the controller's comment signals to the legend commands, so
        // the legend lines follow adds, removals, text edits and restores as they do in the
        // window.
        QObject::connect(&controller, &AnnotateController::commentsAdded, &legend,
                         &LegendCommands::addMissingEntries);
        QObject::connect(&controller, &AnnotateController::commentRemoving, &legend,
                         &LegendCommands::removeEntryOf);
        QObject::connect(&controller, &AnnotateController::commentTextChanged, &legend,
                         &LegendCommands::replaceEntryTextOf);
        QObject::connect(&controller, &AnnotateController::commentRestored, &legend,
                         &LegendCommands::restoreEntryOf);
        controller.setDrawingStyleDialog(&styleDialog);
        // Runs after the kStyle commit, so new callouts start with kStyle.
        controller.takeDrawingDefaults();
        // Replaces the modal editor: the editor's text becomes editorAnswer and the edit counts as
        // accepted, so no dialog blocks the test.
        controller.runEditor = [this](TfrmComment& editor) {
            editor.setText(editorAnswer);
            return true;
        };
        // The window has to be exposed before the mouse drags, so the view has a real geometry.
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));

        tab = &pages.addTab(QStringLiteral("screen01"));
        tab->CleanImage = Pattern(800, 600);
        // QImage assignment shares the pixel data, so the clean and the uncropped picture start
        // out as the same buffer.
        tab->UncroppedImage = tab->CleanImage;
        model.takeText(QStringLiteral("Dear all,"));
        Add({60, 60}, {160, 100}, QStringLiteral("first"));
        Add({400, 80}, {500, 120}, QStringLiteral("second"));
        Add({120, 400}, {220, 450}, QStringLiteral("third"));
        tab->Redraw();
        // Appends one legend line per callout after "Dear all,", numbered 1 to 3 as the legend
        // test below expects.
        legend.addMissingEntries();
        QApplication::processEvents();
    }

    void Add(QPoint tip, QPoint text, const QString& words) {
        tab->Comments.push_back(std::make_unique<TComment>(tip, text, words, kStyle));
    }

    TabState State() const {
        // copy() makes deep copies, so the snapshot keeps its pixels whatever later happens to the
        // tab's pictures.
        TabState s{tab->Image.copy(),
                   tab->CleanImage.copy(),
                   tab->UncroppedImage.copy(),
                   {},
                   model.PrevMemoText()};
        for (const auto& c : tab->Comments) {
            // The first callout reads "60,60 160,100 first pen 2 size 10 #1".
            s.comments << QStringLiteral("%1,%2 %3,%4 %5 pen %6 size %7 #%8")
                              .arg(c->TipX)
                              .arg(c->TipY)
                              .arg(c->TextX)
                              .arg(c->TextY)
                              .arg(c->Text)
                              .arg(c->Style.penWidth)
                              .arg(c->Style.fontSize)
                              .arg(c->LegendNumber);
        }
        return s;
    }

    // The press, a move halfway, a move to the end and the release give the handler at least one
    // move between press and release.
    void Drag(QPoint from, QPoint to) {
        QTest::mousePress(tab->View, Qt::LeftButton, {}, from);
        QTest::mouseMove(tab->View, (from + to) / 2);
        QTest::mouseMove(tab->View, to);
        QTest::mouseRelease(tab->View, Qt::LeftButton, {}, to);
    }

    ScriptedPrompts prompts;
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    TImagePages pages{tabs};
    ImagePagesLegend legendComments{pages};
    LegendModel model{&legendComments};
    LegendCommands legend{model, pages};
    Settings live;
    PickingStyleDialog styleDialog{live};
    AnnotateController controller{pages, live, &window};
    TImageTab* tab = nullptr;
    QString editorAnswer = QStringLiteral("fourth");
};

// Declared ahead so EditCase's functions can take an EveryEdit.
class EveryEdit;

struct EditCase {
    const char* name;
    // The expected text of the Undo action after the edit, starting with "Undo ".
    const char* undoText;
    std::function<void(EveryEdit&)> prepare;  // done before the "before" state
    std::function<void(EveryEdit&)> edit;
};

void PrintTo(const EditCase& c, std::ostream* os) {
    *os << c.name;
}

class EveryEdit : public UndoHistoryTest, public ::testing::WithParamInterface<EditCase> {
  public:
    // Reached from the table's lambdas, which cannot see protected members.
    AnnotateController& Controller() { return controller; }
    TImagePages& Pages() { return pages; }
    ScriptedPrompts& Prompts() { return prompts; }
    TImageTab& Tab() { return *tab; }
    void DragOn(QPoint from, QPoint to) { Drag(from, to); }
    // Picks a comment by its index in the current tab, as the table's edit and delete cases need
    // before they act.
    void Choose(int index) { pages.chooseComment(index); }
};

TEST_P(EveryEdit, UndoGivesTheStateBeforeAndRedoTheStateAfter) {
    if (GetParam().prepare) {
        GetParam().prepare(*this);
    }
    const TabState before = State();
    GetParam().edit(*this);
    const TabState after = State();
    // Stops a case that changes nothing, which would otherwise pass every undo check without
    // testing anything.
    ASSERT_NE(after, before) << "the edit changed nothing";
    EXPECT_TRUE(controller.UndoItem->isEnabled());
    EXPECT_EQ(controller.UndoItem->text(), QString::fromLatin1(GetParam().undoText));

    controller.UndoItem->trigger();
    EXPECT_EQ(State(), before);
    // "Undo " and "Redo " name the same edit.
    EXPECT_EQ(controller.RedoItem->text(),
              QStringLiteral("Redo ") + QString::fromLatin1(GetParam().undoText + 5));
    controller.RedoItem->trigger();
    EXPECT_EQ(State(), after);
    controller.UndoItem->trigger();
    EXPECT_EQ(State(), before) << "a second round gives the same";
}

INSTANTIATE_TEST_SUITE_P(
    Table, EveryEdit,
    ::testing::Values(EditCase{"AddCallout", "Undo Add callout", nullptr,
                               [](EveryEdit& t) {
                                   // A drag on an empty part of the picture draws a new callout.
                                   t.DragOn({600, 300}, {680, 380});
                               }},
                      EditCase{"MoveText", "Undo Move callout text", nullptr,
                               [](EveryEdit& t) {
                                   // Starts just beside the second callout's text point (500,
                                   // 120), so it moves that text.
                                   t.DragOn({505, 125}, {545, 185});
                               }},
                      EditCase{"AimArrow", "Undo Aim callout arrow", nullptr,
                               [](EveryEdit& t) {
                                   // Starts beside the second callout's tip (400, 80), so it turns
                                   // the arrow.
                                   t.DragOn({405, 82}, {350, 40});
                               }},
                      EditCase{"MoveWhole", "Undo Move callout",
                               [](EveryEdit& t) { t.Controller().SetMode(MouseMode::Move); },
                               [](EveryEdit& t) {
                                   // The same start point as the text move, but in Move mode the
                                   // whole callout goes.
                                   t.DragOn({505, 125}, {545, 245});
                               }},
                      EditCase{"EditText", "Undo Edit callout text", nullptr,
                               [](EveryEdit& t) {
                                   // The replaced editor answers "fourth", so the second callout's
                                   // text changes.
                                   t.Choose(1);
                                   t.Controller().editCommentText();
                               }},
                      EditCase{"Restyle", "Undo Restyle callout", nullptr,
                               [](EveryEdit& t) {
                                   t.Choose(1);
                                   // The picking dialog commits kOtherStyle and answers OK.
                                   t.Controller().editCommentStyle();
                               }},
                      EditCase{"DeleteMiddle", "Undo Delete callout", nullptr,
                               [](EveryEdit& t) {
                                   t.Choose(1);
                                   t.Controller().deleteChosenComment();
                               }},
                      EditCase{"DeleteLast", "Undo Delete callout", nullptr,
                               [](EveryEdit& t) {
                                   t.Choose(2);
                                   t.Controller().deleteChosenComment();
                               }},
                      EditCase{"Clear", "Undo Clear callouts", nullptr,
                               [](EveryEdit& t) {
                                   // Clearing asks for confirmation first, and this answer lets it
                                   // go ahead.
                                   t.Prompts().answer(Prompts::Button::Yes);
                                   t.Controller().commands().clearComments();
                               }},
                      EditCase{"Crop", "Undo Crop", nullptr,
                               [](EveryEdit& t) {
                                   t.Controller().setSelection(QRect(40, 30, 600, 500));
                                   t.Controller().commands().cropToSelection();
                               }},
                      EditCase{"UndoCrop", "Undo Undo crop",
                               [](EveryEdit& t) {
                                   t.Controller().setSelection(QRect(40, 30, 600, 500));
                                   t.Controller().commands().cropToSelection();
                               },
                               [](EveryEdit& t) { t.Controller().commands().undoCrop(); }},
                      EditCase{"RedactInACrop", "Undo Redact",
                               [](EveryEdit& t) {
                                   t.Controller().setSelection(QRect(40, 30, 600, 500));
                                   t.Controller().commands().cropToSelection();
                                   // The drag below then redacts part of the cropped picture with
                                   // the black "Box" style set in SetUp.
                                   t.Controller().SetMode(MouseMode::Redact);
                               },
                               [](EveryEdit& t) {
                                   t.DragOn({100, 20}, {260, 90});
                               }}),
    [](const ::testing::TestParamInfo<EditCase>& info) { return info.param.name; });

TEST_F(UndoHistoryTest, UndoingADeleteBringsItsLegendLineBackInItsPlace) {
    const QString mail = model.PrevMemoText();
    ASSERT_EQ(mail, QStringLiteral("Dear all,\r\n1. (screen01) : first\r\n2. (screen01) : second"
                                   "\r\n3. (screen01) : third"));
    pages.chooseComment(0);
    // Deleting the first callout makes its legend line go away and the later lines move up a
    // number.
    controller.deleteChosenComment();
    EXPECT_EQ(model.PrevMemoText(),
              QStringLiteral("Dear all,\r\n1. (screen01) : second\r\n2. (screen01) : third"));
    // Undo must put the line back in first place and give the callouts their numbers 1, 2 and 3
    // again.
    controller.UndoItem->trigger();
    EXPECT_EQ(model.PrevMemoText(), mail);
    EXPECT_EQ(tab->Comments[0]->LegendNumber, 1);
    EXPECT_EQ(tab->Comments[1]->LegendNumber, 2);
    EXPECT_EQ(tab->Comments[2]->LegendNumber, 3);
}

TEST_F(UndoHistoryTest, ClearedCalloutsKeepTheirLegendNumbersInStepWhileAway) {
    prompts.answer(Prompts::Button::Yes);
    controller.commands().clearComments();
    // Clear leaves the legend; an entry the user deletes from the mail text meanwhile drops
    // the numbers of the callouts that are away too.
    model.removeLegendEntry(1);
    controller.UndoItem->trigger();
    ASSERT_EQ(tab->Comments.size(), 3u);
    EXPECT_EQ(tab->Comments[0]->LegendNumber, 0);
    EXPECT_EQ(tab->Comments[1]->LegendNumber, 1);
    EXPECT_EQ(tab->Comments[2]->LegendNumber, 2);
    // So an edit of the second one's text reaches its own entry.
    editorAnswer = QStringLiteral("changed");
    pages.chooseComment(1);
    controller.editCommentText();
    EXPECT_EQ(model.PrevMemoText(),
              QStringLiteral("Dear all,\r\n1. (screen01) : changed\r\n2. (screen01) : third"));
}

// The flag follows the saved point in the history: steps before it and steps past it both count as
// modified.
TEST_F(UndoHistoryTest, ModifiedFollowsTheSavedStateAcrossUndoAndRedo) {
    EXPECT_FALSE(tab->isModified());
    Drag({600, 300}, {680, 380});  // a new callout
    EXPECT_TRUE(tab->isModified());
    tab->markSaved();
    EXPECT_FALSE(tab->isModified());
    Drag({505, 125}, {545, 185});  // the second one's text moved
    EXPECT_TRUE(tab->isModified());
    controller.UndoItem->trigger();
    EXPECT_FALSE(tab->isModified()) << "back at the saved state";
    controller.UndoItem->trigger();
    EXPECT_TRUE(tab->isModified()) << "before the saved state";
    controller.RedoItem->trigger();
    EXPECT_FALSE(tab->isModified());
    controller.RedoItem->trigger();
    EXPECT_TRUE(tab->isModified()) << "past the saved state";

    // A crop, an edited text and a new style leave a saved tab unmodified, undone or not.
    tab->markSaved();
    controller.setSelection(QRect(40, 30, 600, 500));
    controller.commands().cropToSelection();
    EXPECT_FALSE(tab->isModified());
    controller.UndoItem->trigger();
    EXPECT_FALSE(tab->isModified());
    // History is now: add, move the text, save, crop. Undoing the crop returns to the save, and
    // the next undo takes back the text move, which makes the tab modified.
    controller.UndoItem->trigger();
    EXPECT_TRUE(tab->isModified()) << "the text's move is taken back";
}

// The crop after the undo clears the redo steps, so the saved state can never be reached again.
TEST_F(UndoHistoryTest, AnEditAfterUndoingPastTheSaveLeavesTheTabModified) {
    Drag({505, 125}, {545, 185});
    tab->markSaved();
    controller.UndoItem->trigger();
    controller.setSelection(QRect(40, 30, 600, 500));
    controller.commands().cropToSelection();
    EXPECT_FALSE(controller.RedoItem->isEnabled());
    EXPECT_TRUE(tab->isModified()) << "the saved state cannot be reached again";
}

// A click without movement on a callout's text marks the tab, yet leaves nothing on the undo
// history.
TEST_F(UndoHistoryTest, ThePressAndReleaseOnACalloutStillMarksTheTab) {
    QTest::mouseClick(tab->View, Qt::LeftButton, {}, QPoint(505, 125));
    EXPECT_TRUE(tab->isModified());
    EXPECT_FALSE(controller.UndoItem->isEnabled()) << "nothing to take back";
}

TEST_F(UndoHistoryTest, TheKeysReachUndoAndRedo) {
    const TabState before = State();
    Drag({505, 125}, {545, 185});
    const TabState after = State();
    // The keys are sent to the window, so the shortcuts work from there. Ctrl+Z undoes, and
    // Ctrl+Shift+Z and Ctrl+Y both redo.
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(State(), before);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(State(), after);
    QTest::keyClick(&window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(State(), before);
    QTest::keyClick(&window, Qt::Key_Y, Qt::ControlModifier);
    EXPECT_EQ(State(), after);
}

// Each tab has its own history, and the Undo action follows whichever tab is current. The "EMail"
// page never shows the tabs' history, and closing a tab does not touch another tab's steps.
TEST_F(UndoHistoryTest, EachTabHasItsOwnHistory) {
    Drag({505, 125}, {545, 185});
    TImageTab& second = pages.addTab(QStringLiteral("screen02"));
    second.CleanImage = Pattern(300, 200);
    second.UncroppedImage = second.CleanImage;
    second.Redraw();
    EXPECT_FALSE(controller.UndoItem->isEnabled()) << "the new tab has nothing to take back";
    EXPECT_EQ(controller.UndoItem->text(), QStringLiteral("Undo"));
    pages.activateTab(0);
    EXPECT_EQ(controller.UndoItem->text(), QStringLiteral("Undo Move callout text"));
    pages.activateEmailPage();
    EXPECT_FALSE(controller.UndoItem->isEnabled()) << "the mail text has its own";
    // A closed tab's history goes with it.
    pages.activateTab(1);
    Drag({50, 50}, {120, 120});
    prompts.answer(Prompts::Button::Yes);
    pages.closeCurrentTab();
    pages.activateTab(0);
    EXPECT_EQ(controller.UndoItem->text(), QStringLiteral("Undo Move callout text"));
}

TEST_F(UndoHistoryTest, AnUndoneCropComesBackWithTheSamePictures) {
    const QImage shown = tab->Image;
    controller.setSelection(QRect(40, 30, 600, 500));
    controller.commands().cropToSelection();
    controller.UndoItem->trigger();
    // The very pictures, not copies: nothing of a large picture is copied or drawn again.
    EXPECT_EQ(tab->Image.constBits(), shown.constBits());
    // The same cacheKey shows that the clean and the uncropped picture share their data again
    // after the undo.
    EXPECT_EQ(tab->CleanImage.cacheKey(), tab->UncroppedImage.cacheKey());
}

}  // namespace
