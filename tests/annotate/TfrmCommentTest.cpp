/*
 * Tests the comment editor dialog. It checks the window's look and how its buttons and text field
 * are laid out, that Escape cancels while Enter adds a line, and that StyleEditor applies the
 * drawing style held in Settings to the field. It also checks that Properties goes through
 * AnnotateController to a DrawingStyleDialog, that setText drops soft breaks, and that
 * WindowLayout places the window. setDrawing commits a style, and StyleEditor must be called after
 * it for the field to show that style.
 */
#include <gtest/gtest.h>
#include <QLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QSettings>
#include <QTest>
#include <QTimer>

#include <QTabWidget>

#include "annotate/AnnotateController.h"
#include "annotate/TImagePages.h"
#include "annotate/TfrmComment.h"
#include "common/TempDir.h"
#include "settings/DrawingStyleDialog.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/WindowLayout.h"
#include "util/ColorValue.h"

namespace {

// Copies every value and replaces only the drawing style before committing, so the other settings
// keep what they had.
void setDrawing(Settings& settings, const CommentStyle& style) {
    Settings::Values v = settings.values();
    v.drawing = style;
    settings.commit(v);
}

// The third value becomes the field's text colour and the fourth its background, as the
// StyleEditor test checks below.
const CommentStyle kStyle{
    2, ColorValue::clRed, 0x0000FF00u, 0x00FFFF00u, QStringLiteral("DejaVu Serif"), 15};

TEST(TfrmComment, LooksAsTheEditorShould) {
    Settings settings;
    TfrmComment editor(settings);
    EXPECT_EQ(editor.windowTitle(), QStringLiteral("Comment"));
    EXPECT_EQ(editor.minimumSize(), QSize(320, 160));
    const Qt::WindowFlags flags = editor.windowFlags();
    EXPECT_FALSE(flags & Qt::WindowCloseButtonHint);
    EXPECT_FALSE(flags & Qt::WindowMinMaxButtonsHint);
    EXPECT_EQ(editor.bnProperties->text(), QStringLiteral("&Properties"));
    EXPECT_EQ(editor.bnOk->text(), QStringLiteral("&Ok"));
    EXPECT_EQ(editor.bnCancel->text(), QStringLiteral("&Cancel"));
    // The strip holding the buttons is 41 pixels high, which the layout checks further down
    // subtract from the window height.
    EXPECT_EQ(editor.bnOk->parentWidget()->height(), 41);
    EXPECT_EQ(editor.Memo1->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOn);

    editor.resize(500, 300);
    editor.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    // The buttons keep their corners.
    EXPECT_LT(editor.bnProperties->geometry().center().x(), 250);
    // With the window 500 wide, a left edge beyond 300 puts Cancel in the right-hand corner.
    EXPECT_GT(editor.bnCancel->mapTo(&editor, QPoint(0, 0)).x(), 300);
    EXPECT_GT(editor.bnOk->mapTo(&editor, QPoint(0, 0)).y(), 300 - 41 - 1);
    // geometry().bottom() is top + height - 1, so a text field ending right above the 41-pixel
    // strip of a 300-pixel window ends at 258.
    EXPECT_EQ(editor.Memo1->geometry().bottom(), 300 - 41 - 1);
    EXPECT_TRUE(editor.Memo1->hasFocus());
}

TEST(TfrmComment, EscCancelsAndOkAccepts) {
    Settings settings;
    TfrmComment editor(settings);
    // open() shows the dialog without blocking, so the test can go on sending keys to it.
    editor.open();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
    QTest::keyClicks(editor.Memo1, QStringLiteral("ab"));
    QTest::keyClick(editor.Memo1, Qt::Key_Return);
    EXPECT_TRUE(editor.isVisible()) << "Enter makes a new line";
    // The field holds a plain newline, but Text() hands back CR LF line ends.
    EXPECT_EQ(editor.Text(), QStringLiteral("ab\r\n"));
    // Escape closes the dialog as rejected, even though the focus is in the text field.
    QTest::keyClick(editor.Memo1, Qt::Key_Escape);
    EXPECT_FALSE(editor.isVisible());
    EXPECT_EQ(editor.result(), QDialog::Rejected);

    editor.open();
    QTest::mouseClick(editor.bnOk, Qt::LeftButton);
    EXPECT_EQ(editor.result(), QDialog::Accepted);
}

TEST(TfrmComment, StyleEditorGivesTheFieldTheDrawingSettings) {
    Settings settings;
    TfrmComment editor(settings);
    // Settings alone do not restyle the field; StyleEditor has to run after the commit.
    setDrawing(settings, kStyle);
    editor.StyleEditor();
    const QPalette palette = editor.Memo1->palette();
    // 0x00BBGGRR: 0x0000FF00 is green, 0x00FFFF00 is blue and green together.
    EXPECT_EQ(palette.color(QPalette::Text), QColor(0, 255, 0));
    EXPECT_EQ(palette.color(QPalette::Base), QColor(0, 255, 255));
    EXPECT_EQ(editor.Memo1->font().family(), kStyle.fontName);
    EXPECT_EQ(editor.Memo1->font().pixelSize(), 20) << "15 points at 96 pixels an inch";

    CommentStyle none = kStyle;
    none.fontBackgroundColor = ColorValue::clNone;
    setDrawing(settings, none);
    editor.StyleEditor();
    // A fresh QPlainTextEdit shows the platform's default base colour to compare against.
    const QPlainTextEdit untouched;
    EXPECT_EQ(editor.Memo1->palette().color(QPalette::Base),
              untouched.palette().color(QPalette::Base))
        << "no background colour keeps the platform's";
    EXPECT_EQ(editor.Memo1->palette().color(QPalette::Text), QColor(0, 255, 0));
}

// A Drawing page that turns the text red whatever the answer, as the switches it shows keep
// their changes on Cancel too.
struct RedDrawingPage : DrawingStyleDialog {
    explicit RedDrawingPage(Settings& s) : settings(s) {}
    // The colour is committed before the answer is returned, so the editor's field must ignore the
    // change when the answer is false.
    bool editDrawingStyle(const std::optional<CommentStyle>&) override {
        ++shown;
        CommentStyle red = settings.drawing();
        red.fontColor = ColorValue::clRed;
        setDrawing(settings, red);
        return answer;
    }
    Settings& settings;
    bool answer = false;
    int shown = 0;
};

// The first click answers false, and the field stays green although Settings already hold red; the
// second click answers true, and only then does the field turn red.
TEST(TfrmComment, PropertiesRestylesOnOkOnly) {
    QWidget window;
    QTabWidget tabs(&window);
    TImagePages pages(&tabs);
    Settings settings;
    setDrawing(settings, kStyle);
    AnnotateController controller(pages, settings, &window);
    RedDrawingPage page(settings);
    controller.setDrawingStyleDialog(&page);
    TfrmComment& editor = *controller.commentEditor();
    editor.StyleEditor();
    QTest::mouseClick(editor.bnProperties, Qt::LeftButton);
    EXPECT_EQ(page.shown, 1);
    EXPECT_EQ(editor.Memo1->palette().color(QPalette::Text), QColor(0, 255, 0));
    page.answer = true;
    QTest::mouseClick(editor.bnProperties, Qt::LeftButton);
    EXPECT_EQ(editor.Memo1->palette().color(QPalette::Text), QColor(Qt::red));
}

TEST(TfrmComment, SetTextFillsTheFieldWithoutSoftBreaks) {
    Settings settings;
    TfrmComment editor(settings);
    // "\r\r\n" is dropped whole, together with the blank before it, while "\r\n" becomes a
    // newline; for example, "a \r\r\nb\r\nc" turns into "a b\nc".
    editor.setText(QStringLiteral("a \r\r\nb\r\nc"));
    EXPECT_EQ(editor.Memo1->toPlainText(), QStringLiteral("a b\nc"));
}

}  // namespace

namespace {

TEST(TfrmComment, OpensInTheMiddleOfTheScreenUntilAPlaceIsRemembered) {
    QWidget owner;
    owner.setGeometry(10, 10, 200, 150);
    owner.show();
    TempDir dir;
    // The layout is stored in an INI file inside the temporary folder, so the remembered place
    // lives only there.
    SettingsStore store(std::make_unique<QSettings>(dir.file("layout.ini"), QSettings::IniFormat));
    WindowLayout layouts(store);
    Settings settings;
    {
        TfrmComment editor(settings, &owner);
        // PositionOnly keeps the position but not the size, so the dialog keeps its own size each
        // time it opens.
        layouts.attach(&editor, QStringLiteral("CommentForm"), WindowLayout::Kept::PositionOnly);
        editor.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&editor));
        const QPoint middle = editor.screen()->availableGeometry().center();
        // The window may settle its size by a few pixels after it was placed.
        EXPECT_LE((editor.geometry().center() - middle).manhattanLength(), 8)
            << "placed at " << editor.pos().x() << "," << editor.pos().y();
        // Where the user leaves it is remembered as it hides, and wins over the middle.
        editor.move(60, 70);
        // Hiding is the moment the place is stored, so showing it again brings back (60, 70).
        editor.hide();
        editor.show();
        EXPECT_EQ(editor.pos(), QPoint(60, 70));
        editor.hide();
    }
    // The next start's editor opens where the last one was left.
    TfrmComment next(settings, &owner);
    layouts.attach(&next, QStringLiteral("CommentForm"), WindowLayout::Kept::PositionOnly);
    next.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&next));
    EXPECT_EQ(next.pos(), QPoint(60, 70));
}

}  // namespace
