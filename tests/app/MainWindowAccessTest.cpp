/*
 * Checks the main window's accessibility and a few keyboard and clipboard paths. Every command
 * needs a visible icon and a name, and toolbar icons must differ. Built-in glyph drawings must
 * match the command icons, and controls must carry accessible names. Mode buttons must answer the
 * accessible toggle action, and redaction must work by keyboard and mouse, with Ctrl+Z routed by
 * focus. Copy and paste must round-trip pixels, and the idle status bar must look empty. The
 * fixture builds settings over a temporary INI file and the main wiring. pastedTab opens a tab by
 * putting a picture on the clipboard and triggering Paste.
 */
#include <gtest/gtest.h>
#include <QAccessible>
#include <QAccessibleActionInterface>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSettings>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>

#include "annotate/AnnotateController.h"
#include "annotate/ImageView.h"
#include "annotate/TComment.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "app/EmailPage.h"
#include "app/Glyphs.h"
#include "app/MainActions.h"
#include "app/MainWiring.h"
#include "app/TfrmMain.h"
#include "common/TempDir.h"
#include "settings/Settings.h"
#include "settings/SettingsStore.h"
#include "settings/TfrmEmailProperties.h"

using C = CommandState::Command;

namespace {

// Renders at 24 by 24 in ARGB32, so two icons compare pixel for pixel and the alpha channel can be
// read.
QImage render(const QIcon& icon) {
    return icon.pixmap(QSize(24, 24)).toImage().convertToFormat(QImage::Format_ARGB32);
}

// Counts pixels more than half opaque; out of the 576 pixels of a 24 by 24 rendering, the
// threshold of 40 used below asks for roughly 7 percent coverage.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
        }
    }
    return count;
}

// Walks the menu tree depth first, skipping separators but keeping the action that opens each
// submenu alongside that submenu's own actions.
QList<QAction*> menuActions(QMenu* menu) {
    QList<QAction*> all;
    for (QAction* a : menu->actions()) {
        if (a->isSeparator()) {
            continue;
        }
        all << a;
        if (a->menu() != nullptr) {
            all << menuActions(a->menu());
        }
    }
    return all;
}

// A picture that differs in every row and column, so a shifted or scaled copy shows.
QImage pattern(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // For example, pixel (10, 3) gets red 70, green 39 and blue 30.
            image.setPixel(x, y, qRgb(x * 7 % 256, y * 13 % 256, (x * y) % 256));
        }
    }
    return image;
}

class MainWindowAccess : public ::testing::Test {
  protected:
    void SetUp() override {
        store = std::make_unique<SettingsStore>(
            std::make_unique<QSettings>(dir.file("Shotwire.conf"), QSettings::IniFormat));
        wiring = std::make_unique<MainWiring>(settings, store.get());
        window = &wiring->window();
        // The editor is a member built from the settings' accounts, so settings is declared before
        // it.
        ASSERT_TRUE(wiring->InitMain(editor, nullptr));
    }
    // Resets the wiring in TearDown, so its windows go before the fixture's other members are
    // destroyed.
    void TearDown() override { wiring.reset(); }

    // Opens a tab the way a user can without a screen grab: a picture pasted in.
    TImageTab& pastedTab(const QImage& picture) {
        // Paste reads the clipboard image; the new tab becomes the current one, and that tab is
        // what is returned.
        QGuiApplication::clipboard()->setImage(picture);
        window->actions()->action(C::EditPasteImage)->trigger();
        EXPECT_NE(wiring->pages().currentTab(), nullptr);
        return *wiring->pages().currentTab();
    }

    // Returns null when the action has no widget on the toolbar or that widget is not a
    // QToolButton; the toggle test asserts all three are present.
    QToolButton* toolButton(QAction* action) {
        return qobject_cast<QToolButton*>(window->actions()->toolBar()->widgetForAction(action));
    }

    TempDir dir;
    std::unique_ptr<SettingsStore> store;
    Settings settings;
    TfrmEmailProperties editor{settings.accounts()};
    std::unique_ptr<MainWiring> wiring;
    TfrmMain* window = nullptr;
};

}  // namespace

TEST_F(MainWindowAccess, EveryCommandHasARealIconAndAName) {
    // Toolbar actions and every menu's actions, submenus included, are gathered, so one command
    // may be checked twice.
    QList<QAction*> all = window->actions()->toolBar()->actions();
    for (QAction* menu : window->menuBar()->actions()) {
        all << menuActions(menu->menu());
    }
    for (QAction* a : all) {
        if (a->isSeparator()) {
            continue;
        }
        SCOPED_TRACE(a->text().toStdString());
        EXPECT_FALSE(a->text().trimmed().isEmpty());
        ASSERT_FALSE(a->icon().isNull());
        EXPECT_GT(opaquePixels(render(a->icon())), 40) << "a picture, not a dot";
    }
    // Toolbar commands are told apart by their pictures alone.
    const QList<QAction*> bar = window->actions()->toolBar()->actions();
    // Each pair is compared once: n toolbar actions give n(n-1)/2 comparisons.
    for (int i = 0; i < bar.size(); ++i) {
        for (int j = i + 1; j < bar.size(); ++j) {
            EXPECT_NE(render(bar[i]->icon()), render(bar[j]->icon()))
                << bar[i]->text().toStdString() << " looks like " << bar[j]->text().toStdString();
        }
    }
}

TEST_F(MainWindowAccess, WithoutAThemeTheIconsAreOurOwnDrawings) {
    // For each of these commands, the icon on its action must render exactly like the drawing at
    // Glyphs::ownPath for its name.
    const std::pair<C, const char*> glyphs[] = {
        {C::DrawModeButton, "draw"}, {C::MoveModeButton, "move"},    {C::CropImageButton, "crop"},
        {C::ZipAllButton, "zip"},    {C::AddLegendButton, "legend"}, {C::SaveAllButton, "saveall"},
    };
    for (const auto& [command, name] : glyphs) {
        SCOPED_TRACE(name);
        const QIcon drawing(Glyphs::ownPath(QString::fromLatin1(name)));
        ASSERT_GT(opaquePixels(render(drawing)), 40) << "the drawing is in the resources";
        EXPECT_EQ(render(window->actions()->action(command)->icon()), render(drawing));
    }
    // Every name Glyphs lists must have a drawing with real content, whether or not a command uses
    // it.
    for (const QString& name : Glyphs::names()) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_GT(opaquePixels(render(QIcon(Glyphs::ownPath(name)))), 40);
    }
    EXPECT_TRUE(Glyphs::icon(QStringLiteral("no such command")).isNull())
        << "an unknown command gets no invented picture";
    // The application icon must cover more than 100 of the 576 pixels and is also the main
    // window's icon.
    EXPECT_GT(opaquePixels(render(Glyphs::appIcon())), 100);
    EXPECT_EQ(render(window->windowIcon()), render(Glyphs::appIcon()));
}

TEST_F(MainWindowAccess, ToolbarButtonsAreNamedAndReachableByTab) {
    for (QAction* a : window->actions()->toolBar()->actions()) {
        // The accessible name must equal the tooltip with surrounding space trimmed, and the
        // TabFocus bit must be set so keyboard users reach each button.
        QWidget* button = window->actions()->toolBar()->widgetForAction(a);
        ASSERT_NE(button, nullptr);
        SCOPED_TRACE(a->toolTip().toStdString());
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(button);
        ASSERT_NE(iface, nullptr);
        EXPECT_EQ(iface->text(QAccessible::Name), a->toolTip().trimmed());
        EXPECT_TRUE(button->focusPolicy() & Qt::TabFocus);
    }
}

TEST_F(MainWindowAccess, EveryControlOfTheWindowHasAnAccessibleName) {
    pastedTab(pattern(40, 30));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Skips widgets that take no focus, that sit in another top-level window, or whose parent
        // is a tab bar; scroll bars and widgets without an interface are skipped next.
        if (w->focusPolicy() == Qt::NoFocus || w->window() != window ||
            qobject_cast<QTabBar*>(w->parentWidget()) != nullptr) {
            continue;
        }
        QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(w);
        if (iface == nullptr || iface->role() == QAccessible::ScrollBar) {
            continue;
        }
        EXPECT_FALSE(iface->text(QAccessible::Name).trimmed().isEmpty())
            << w->metaObject()->className() << " " << w->objectName().toStdString();
    }
}

TEST_F(MainWindowAccess, ThePictureIsNamedAndDescribesItsCallouts) {
    TImageTab& tab = pastedTab(pattern(40, 30));
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(tab.View);
    ASSERT_NE(iface, nullptr);
    EXPECT_EQ(iface->text(QAccessible::Name), "Picture");
    EXPECT_EQ(iface->text(QAccessible::Description), "No callouts");

    tab.Comments.push_back(std::make_unique<TComment>());
    // Carriage returns and line breaks collapse to single spaces: "first \r\r\nline" is described
    // as "first line".
    tab.Comments.back()->Text = QStringLiteral("first \r\r\nline");
    tab.Comments.push_back(std::make_unique<TComment>());
    tab.Comments.back()->Text = QStringLiteral("second\r\nline");
    // updateView refreshes the description after the callouts list changes directly.
    tab.updateView();
    EXPECT_EQ(iface->text(QAccessible::Description), "Callouts: 1. first line; 2. second line");
}

// The toggle a screen reader offers (and the keyboard's check) switches the mode just as a
// click does.
TEST_F(MainWindowAccess, TogglingAModeButtonSwitchesTheMode) {
    pastedTab(pattern(40, 30));
    QToolButton* crop = toolButton(window->actions()->cropButton());
    QToolButton* move = toolButton(window->actions()->moveButton());
    QToolButton* draw = toolButton(window->actions()->drawButton());
    ASSERT_TRUE(crop && move && draw);
    ASSERT_TRUE(crop->isEnabled());

    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(crop);
    ASSERT_NE(iface, nullptr);
    ASSERT_NE(iface->actionInterface(), nullptr);
    // The accessible toggle action alone must check the button, set Crop mode and check the
    // matching menu item.
    iface->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
    EXPECT_TRUE(crop->isChecked());
    EXPECT_EQ(wiring->annotate().Mode(), MouseMode::Crop);
    EXPECT_TRUE(window->actions()->cropItem()->isChecked());

    // Toggling Move unchecks Crop, so the mode buttons behave as one exclusive set.
    move->toggle();
    EXPECT_EQ(wiring->annotate().Mode(), MouseMode::Move);
    EXPECT_FALSE(crop->isChecked());

    // Toggling the action rather than its button still switches the mode and checks the Draw menu
    // item.
    window->actions()->drawButton()->toggle();
    EXPECT_EQ(wiring->annotate().Mode(), MouseMode::Draw);
    EXPECT_TRUE(window->actions()->drawItem()->isChecked());
}

// Ctrl+R, a drag, and Ctrl+Z on the picture; in a text field Ctrl+Z stays the field's own.
TEST_F(MainWindowAccess, RedactByKeyboardAndMouseAndCtrlZStaysWithTextFields) {
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    TImageTab& tab = pastedTab(pattern(64, 48));
    // Ctrl+R on the window switches to Redact mode before any drag.
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    ASSERT_EQ(wiring->annotate().Mode(), MouseMode::Redact);
    // A drag from (8, 4) to (40, 20) blacks out the 32 by 16 rectangle at (8, 4), and nothing
    // else.
    QTest::mousePress(tab.View, Qt::LeftButton, {}, QPoint(8, 4));
    QTest::mouseMove(tab.View, QPoint(40, 20));
    QTest::mouseRelease(tab.View, Qt::LeftButton, {}, QPoint(40, 20));
    QImage redacted = pattern(64, 48);
    QPainter(&redacted).fillRect(QRect(8, 4, 32, 16), Qt::black);
    EXPECT_EQ(tab.Image, redacted);

    // Page 0 holds the e-mail fields; the subject field gets focus, so Ctrl+Z there clears the
    // typed "pw" and leaves the picture redacted.
    window->PageControl1()->setCurrentIndex(0);
    QLineEdit* subject = window->emailPage()->edSubject();
    subject->setFocus();
    QTest::keyClicks(subject, QStringLiteral("pw"));
    QTest::keyClick(subject, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(subject->text(), QString());
    EXPECT_EQ(tab.Image, redacted);

    // Back on the picture page with the window focused, Ctrl+Z undoes the redaction and restores
    // the original pattern.
    window->PageControl1()->setCurrentIndex(1);
    window->setFocus();
    QTest::keyClick(window, Qt::Key_Z, Qt::ControlModifier);
    EXPECT_EQ(tab.Image, pattern(64, 48));
}

TEST_F(MainWindowAccess, CopyThenPasteGivesATabWithTheSamePixels) {
    TImageTab& first = pastedTab(pattern(64, 48));
    EXPECT_EQ(first.Image, pattern(64, 48));
    // A pasted picture is saved at once to its own file, which is listed among the working files.
    EXPECT_TRUE(QFile::exists(first.FileName));
    EXPECT_TRUE(wiring->files().WorkingFiles.contains(first.FileName)) << "a working document";

    // The shown picture, callouts drawn in, is what goes out; not the clean copy.
    QPainter(&first.Image).fillRect(QRect(5, 5, 10, 10), Qt::red);
    // Clearing first means the second paste can only pick up what Copy put on the clipboard.
    QGuiApplication::clipboard()->clear();
    window->actions()->action(C::EditCopyImage)->trigger();
    window->actions()->action(C::EditPasteImage)->trigger();

    ASSERT_EQ(wiring->pages().tabCount(), 2);
    const TImageTab& second = *wiring->pages().currentTab();
    EXPECT_NE(&second, &first);
    // Both images are converted to RGB32 before comparing, so a different pixel format after the
    // clipboard round trip does not count as a difference.
    EXPECT_EQ(second.Image.convertToFormat(QImage::Format_RGB32),
              first.Image.convertToFormat(QImage::Format_RGB32));
    EXPECT_NE(second.FileName, first.FileName);
    // The pasted copy gets a new file name and starts unmodified, even though the source tab was
    // painted on.
    EXPECT_FALSE(second.isModified());
}

TEST_F(MainWindowAccess, PasteWithoutAPictureOpensNothing) {
    QGuiApplication::clipboard()->setText(QStringLiteral("just words"));
    window->actions()->action(C::EditPasteImage)->trigger();
    // Text on the clipboard opens no tab, and with no tab Copy stays disabled.
    EXPECT_EQ(wiring->pages().tabCount(), 0);
    EXPECT_FALSE(window->actions()->action(C::EditCopyImage)->isEnabled());
}

TEST_F(MainWindowAccess, TheStatusBarShowsPanesAndAnEmptyIdleProgressBar) {
    QProgressBar* bar = window->progressBar();
    // The value is at most the minimum, so nothing is reported as done.
    EXPECT_LT(bar->value(), bar->minimum() + 1) << "nothing done yet";
    window->resize(800, 500);
    const QImage shot = bar->grab().toImage();
    // A three-pixel inset skips the frame; any pixel darker than gray level 96 inside it would
    // mean a filled bar.
    const QRect inside = shot.rect().adjusted(3, 3, -3, -3);
    int dark = 0;
    for (int y = inside.top(); y <= inside.bottom(); ++y) {
        for (int x = inside.left(); x <= inside.right(); ++x) {
            dark += qGray(shot.pixel(x, y)) < 96 ? 1 : 0;
        }
    }
    EXPECT_EQ(dark, 0) << "an idle bar is empty, not filled";
    EXPECT_FALSE(window->statusBar()->isSizeGripEnabled());
    // Both panes are sunken labels with accessible names.
    for (QLabel* pane : {window->statusPane1(), window->statusPane2()}) {
        EXPECT_EQ(pane->frameShadow(), QFrame::Sunken);
        EXPECT_FALSE(pane->accessibleName().isEmpty());
    }
    EXPECT_EQ(bar->accessibleName(), "Progress");
}
