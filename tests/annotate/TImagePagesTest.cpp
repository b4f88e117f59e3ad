/*
 * Tests the picture tabs that sit beside a fixed first "EMail" page of a QTabWidget: adding,
 * activating, closing and renaming them, and passing a picture's mouse events to a handler. The
 * fixture puts the "EMail" page at widget index 0, so picture tab i sits at widget index i + 1.
 * Add fills a tab with a white 120x80 picture and any number of comments, then redraws it.
 * ScriptedPrompts holds the yes/no and text answers that the pages' questions take in order.
 * RecordingDocuments becomes the document layer only after setDocuments, recording discards and
 * optionally refusing renames, while QSignalSpy and lambdas check which signals come and with what
 * arguments.
 */
#include <gtest/gtest.h>
#include <QScrollArea>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "annotate/ImageMouseHandler.h"
#include "annotate/ImageView.h"
#include "annotate/TImagePages.h"
#include "annotate/TImageTab.h"
#include "common/ScriptedPrompts.h"
#include "common/TempDir.h"
#include "util/ColorValue.h"
#include "util/TempFolder.h"

namespace {

using Button = Prompts::Button;

// The documents behind the tabs, recording what the pages ask of them.
class RecordingDocuments : public TabDocuments {
  public:
    // Records the file name as it is at the moment of the discard, so tests can check both how
    // many tabs were discarded and in which order.
    void discardDocument(TImageTab& tab) override { discarded << tab.FileName; }
    // Refusing returns false before FileName is touched, so RefusedRenameChangesNothing can expect
    // the caption and the file name to stay as they were; accepting takes the new path and reports
    // success.
    bool renameDocument(TImageTab& tab, const QString& newPath) override {
        if (refuseRenames) {
            return false;
        }
        tab.FileName = newPath;
        return true;
    }
    QStringList discarded;
    bool refuseRenames = false;
};

class TImagePagesTest : public ::testing::Test {
  protected:
    void SetUp() override {
        QString error;
        // An ASSERT in SetUp stops the test, which matters because Add places every file name
        // under TempFolderPath and needs the folder to exist.
        ASSERT_TRUE(TempFolder::prepare(temp.path(), &error));
        // The placeholder page goes in before any picture tab, which is why tabs.count() is always
        // one more than pages.tabCount() and the first picture is at tab index 1.
        tabs.addTab(new QWidget, QStringLiteral("EMail"));
        tabs.resize(400, 300);
    }

    TImageTab& Add(const QString& caption, int comments = 0) {
        TImageTab& tab = pages.addTab(caption);
        // For caption "screen01" this gives TempFolderPath + "screen01.sw"; the rename and discard
        // checks compare against this form.
        tab.FileName = TempFolder::TempFolderPath() + caption + ".sw";
        tab.CleanImage = QImage(120, 80, QImage::Format_RGB32);
        tab.CleanImage.fill(Qt::white);
        for (int i = 0; i < comments; ++i) {
            // Comment i has its tip at (10 * i, 5) and the text "c0", "c1", and so on, so no two
            // comments in a tab are identical.
            tab.Comments.push_back(std::make_unique<TComment>(
                QPoint(10 * i, 5), QPoint(60, 40), QStringLiteral("c%1").arg(i),
                CommentStyle{1, 0, 0, ColorValue::clNone, QStringLiteral("DejaVu Sans"), 10}));
        }
        // Redraw runs after CleanImage is set so the view takes the picture's size, which the
        // first test checks at 120x80.
        tab.Redraw();
        return tab;
    }

    // Reads the caption from the tab widget rather than from the pages, so the checks see what the
    // user sees, including the "EMail" page.
    QString CurrentCaption() const { return tabs.tabText(tabs.currentIndex()); }

    TempDir temp;
    ScriptedPrompts prompts;
    QTabWidget tabs;
    // Declared after tabs because it keeps the widget's address; members are destroyed in reverse
    // order, so the pages go before the tab widget.
    TImagePages pages{&tabs};
    RecordingDocuments documents;
};

class RecordingHandler : public ImageMouseHandler {
  public:
    // Each event is logged as its kind followed by the position in view coordinates; for example,
    // a press at (10, 20) becomes "down 10,20".
    void imageMouseDown(ImageView&, QMouseEvent& e) override { events << "down" + Pos(e); }
    void imageMouseMove(ImageView&, QMouseEvent& e) override { events << "move" + Pos(e); }
    void imageMouseUp(ImageView&, QMouseEvent& e) override { events << "up" + Pos(e); }
    void imageDoubleClick(ImageView&, QMouseEvent& e) override { events << "dbl" + Pos(e); }
    static QString Pos(const QMouseEvent& e) {
        // QString::arg with a qreal and the default format prints whole numbers without decimals,
        // which the expected strings such as "up 30,40" depend on.
        return QStringLiteral(" %1,%2").arg(e.position().x()).arg(e.position().y());
    }
    QStringList events;
};

}  // namespace

TEST_F(TImagePagesTest, NewTabBecomesCurrentAndShowsItsPicture) {
    QSignalSpy changed(&pages, &TImagePages::pagesChanged);
    QSignalSpy current(&pages, &TImagePages::tabMadeCurrent);
    TImageTab& tab = Add(QStringLiteral("screen01"), 1);
    EXPECT_EQ(pages.tabCount(), 1);
    EXPECT_EQ(tabs.count(), 2);
    EXPECT_EQ(tabs.currentIndex(), 1);
    EXPECT_EQ(CurrentCaption(), QStringLiteral("screen01"));
    EXPECT_EQ(pages.currentTab(), &tab);
    // A freshly added tab is expected to have CurIndex at -1.
    EXPECT_EQ(pages.CurIndex(), -1);
    ASSERT_FALSE(changed.isEmpty());
    // The pagesChanged arguments are the number of picture tabs and whether the "EMail" page is
    // active; here that is one tab with a picture showing.
    EXPECT_EQ(changed.last(), (QList<QVariant>{1, false}));
    EXPECT_FALSE(current.isEmpty());
    // The picture sits at 1:1 in the scroll box, which scrolls when it is larger.
    EXPECT_EQ(tab.View->size(), QSize(120, 80));
    EXPECT_EQ(tab.ScrollBox->widget(), tab.View);
    // A 2000x1500 picture is larger than the 400x300 widget, so the view grows to the full size
    // and the scroll box has to scroll.
    tab.CleanImage = QImage(2000, 1500, QImage::Format_RGB32);
    tab.CleanImage.fill(Qt::gray);
    tab.Redraw();
    EXPECT_EQ(tab.View->size(), QSize(2000, 1500));
}

TEST_F(TImagePagesTest, EmailPageHasNoCurrentTab) {
    Add(QStringLiteral("screen01"));
    Add(QStringLiteral("screen02"));
    // The spy is made after both adds, so only the emissions from switching pages are counted, and
    // exactly one is expected.
    QSignalSpy changed(&pages, &TImagePages::pagesChanged);
    pages.activateEmailPage();
    EXPECT_TRUE(pages.emailPageActive());
    EXPECT_EQ(pages.currentTab(), nullptr);
    ASSERT_EQ(changed.size(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{2, true}));
    // activateTab takes a picture index rather than a widget index: 0 is the first picture, which
    // sits at widget index 1.
    pages.activateTab(0);
    EXPECT_EQ(pages.currentTab(), &pages.Tab(0));
    EXPECT_EQ(changed.last(), (QList<QVariant>{2, false}));
}

TEST_F(TImagePagesTest, ClosingPicksTheRightNeighbourElseTheLastElseEmail) {
    Add(QStringLiteral("a"));
    Add(QStringLiteral("b"));
    Add(QStringLiteral("c"));
    pages.setDocuments(&documents);
    // A reference and not a copy, so it sees the names appended by the closes that follow.
    const QStringList& discarded = documents.discarded;
    QSignalSpy changed(&pages, &TImagePages::pagesChanged);

    // With a, b and c open, b is made current so that the first close has a neighbour on each
    // side.
    pages.activateTab(1);
    prompts.answer(Button::Yes);
    pages.closeCurrentTab();
    EXPECT_EQ(CurrentCaption(), QStringLiteral("c")) << "the tab to its right";
    EXPECT_EQ(prompts.askedTexts().last(),
              QStringLiteral("Are you sure you want to delete this image?"));

    prompts.answer(Button::Yes);
    // c is now the last tab and has no right neighbour, so the new last tab, a, becomes current.
    pages.closeCurrentTab();
    EXPECT_EQ(CurrentCaption(), QStringLiteral("a")) << "the new last tab";

    prompts.answer(Button::Yes);
    pages.closeCurrentTab();
    EXPECT_TRUE(pages.emailPageActive());
    EXPECT_EQ(pages.tabCount(), 0);
    EXPECT_EQ(pages.currentTab(), nullptr);
    EXPECT_EQ(changed.last(), (QList<QVariant>{0, true}));
    // Three discards, the first of them for b because b was closed first.
    EXPECT_EQ(discarded.size(), 3);
    EXPECT_TRUE(discarded[0].endsWith("b.sw"));

    // On the "EMail" page nothing is asked and nothing closes.
    prompts.clear();
    // The "EMail" page is current here, so closeCurrentTab must neither ask a question nor close
    // anything.
    pages.closeCurrentTab();
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(TImagePagesTest, ClosingOnlyOnYesAndCommentsGoLastToFirst) {
    TImageTab& tab = Add(QStringLiteral("a"), 3);
    std::vector<int> deleted;
    // The check inside the lambda runs at emission time, which proves that each comment is
    // announced before it leaves Comments.
    QObject::connect(&pages, &TImagePages::commentRemoving, [&](const TComment& c) {
        // Announced while still in the tab, at CurIndex, so the legend can find it.
        ASSERT_LT(pages.CurIndex(), static_cast<int>(tab.Comments.size()));
        EXPECT_EQ(tab.Comments[static_cast<std::size_t>(pages.CurIndex())].get(), &c);
        deleted.push_back(pages.CurIndex());
    });
    // Answering No must leave the tab open, and not a single commentRemoving may fire.
    prompts.answer(Button::No);
    pages.closeCurrentTab();
    EXPECT_EQ(pages.tabCount(), 1);
    EXPECT_TRUE(deleted.empty());

    prompts.answer(Button::Yes);
    pages.closeCurrentTab();
    // Three comments are removed from the highest index down: 2, then 1, then 0.
    EXPECT_EQ(deleted, (std::vector<int>{2, 1, 0}));
    EXPECT_EQ(pages.tabCount(), 0);
}

TEST_F(TImagePagesTest, NewClearsEveryTabAndResetsTheMail) {
    Add(QStringLiteral("a"), 2);
    Add(QStringLiteral("b"));
    pages.setDocuments(&documents);
    const QStringList& discarded = documents.discarded;
    int commentDeletes = 0;
    // Qt lets a lambda take fewer arguments than the signal carries, so this one only counts the
    // emissions and ignores the comment.
    QObject::connect(&pages, &TImagePages::commentRemoving, [&] { ++commentDeletes; });
    QSignalSpy reset(&pages, &TImagePages::mailResetRequested);
    QSignalSpy changed(&pages, &TImagePages::pagesChanged);

    // Only one question is asked for the whole set of tabs; No keeps both tabs and sends no mail
    // reset.
    prompts.answer(Button::No);
    pages.closeAllTabs();
    EXPECT_EQ(pages.tabCount(), 2);
    EXPECT_EQ(reset.size(), 0);

    prompts.answer(Button::Yes);
    pages.closeAllTabs();
    EXPECT_EQ(prompts.askedTexts().last(),
              QStringLiteral("Are you sure you want to delete all images?"));
    EXPECT_EQ(pages.tabCount(), 0);
    EXPECT_EQ(tabs.count(), 1);
    EXPECT_TRUE(pages.emailPageActive());
    EXPECT_EQ(pages.currentTab(), nullptr);
    EXPECT_EQ(reset.size(), 1);
    EXPECT_EQ(changed.last(), (QList<QVariant>{0, true}));
    // Both documents are discarded in tab order, even though no comment is announced on its own.
    EXPECT_EQ(discarded.size(), 2);
    EXPECT_TRUE(discarded[0].endsWith("a.sw")) << "first tab first";
    EXPECT_EQ(commentDeletes, 0) << "comments are not deleted one by one";
}

// Each row types an answer into the rename prompt and expects a caption and a file name. A
// cancelled prompt (nullopt), an empty answer, blanks, "..", and ".sw" alone all leave "screen01"
// unchanged. Folders given with either kind of separator are dropped. A ".sw" ending in any case
// is cut from the caption, but the file name keeps the typed case. Any other extension stays in
// the caption and gets ".sw" added after it.
TEST_F(TImagePagesTest, RenameTable) {
    struct Case {
        const char* name;
        std::optional<QString> typed;
        QString caption;
        QString file;
    };
    const Case cases[] = {
        {"plain name", QStringLiteral("report"), "report", "report.sw"},
        {"with extension", QStringLiteral("report.sw"), "report", "report.sw"},
        {"extension in capitals", QStringLiteral("REPORT.SW"), "REPORT", "REPORT.SW"},
        {"cancelled", std::nullopt, "screen01", "screen01.sw"},
        {"emptied", QString(), "screen01", "screen01.sw"},
        {"only blanks", QStringLiteral("   "), "screen01", "screen01.sw"},
        {"folders are dropped", QStringLiteral("../../etc/passwd"), "passwd", "passwd.sw"},
        {"windows folders are dropped", QStringLiteral("C:\\Users\\me\\notes"), "notes",
         "notes.sw"},
        {"dot dot", QStringLiteral(".."), "screen01", "screen01.sw"},
        {"only the extension", QStringLiteral(".sw"), "screen01", "screen01.sw"},
        {"other extension kept", QStringLiteral("shot.png"), "shot.png", "shot.png.sw"},
    };
    for (const Case& c : cases) {
        // SCOPED_TRACE adds the row's name to any failure inside this iteration.
        SCOPED_TRACE(c.name);
        // Each row adds a fresh "screen01" tab and removes it at the end, so no row sees another
        // row's tab. No documents object is set, yet the file name is still expected to follow the
        // rename.
        TImageTab& tab = Add(QStringLiteral("screen01"));
        QStringList captionChanges;
        // The connection handle is kept so it can be dropped at the end of the row; otherwise a
        // later row would call a lambda whose captionChanges no longer exists.
        const auto recording = QObject::connect(
            &pages, &TImagePages::captionChanged,
            [&](const QString& from, const QString& to) { captionChanges << from + ">" + to; });
        prompts.answerText(c.typed);
        pages.renameCurrentTab();
        ASSERT_FALSE(prompts.asked().empty());
        EXPECT_EQ(prompts.asked().back().title, QStringLiteral("Rename"));
        EXPECT_EQ(CurrentCaption(), c.caption);
        EXPECT_EQ(tab.FileName, TempFolder::TempFolderPath() + c.file);
        // An unchanged caption must not emit captionChanged at all; a changed one emits exactly
        // once as "old>new", for example "screen01>report".
        if (c.caption == "screen01") {
            EXPECT_TRUE(captionChanges.isEmpty());
        } else {
            EXPECT_EQ(captionChanges, QStringList{"screen01>" + c.caption});
        }
        pages.removeTab(tab);
        QObject::disconnect(recording);
    }
}

TEST_F(TImagePagesTest, RefusedRenameChangesNothing) {
    TImageTab& tab = Add(QStringLiteral("screen01"));
    const QString before = tab.FileName;
    // The documents refuse every rename, so the pages must leave both the caption and the file
    // name alone, even though an answer was typed.
    documents.refuseRenames = true;
    pages.setDocuments(&documents);
    prompts.answerText(QStringLiteral("report"));
    pages.renameCurrentTab();
    EXPECT_EQ(CurrentCaption(), QStringLiteral("screen01"));
    EXPECT_EQ(tab.FileName, before);
}

TEST_F(TImagePagesTest, DoubleClickOnACaptionRenames) {
    Add(QStringLiteral("screen01"));
    // The tab bar has to be shown before tabRect gives a real geometry to click on.
    tabs.show();
    QTabBar* bar = tabs.tabBar();
    prompts.answerText(QStringLiteral("report"));
    // Tab rectangle 1 is the picture tab, because rectangle 0 belongs to the "EMail" page.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(1).center());
    // Lets any queued events run before the caption is read.
    QCoreApplication::processEvents();
    EXPECT_EQ(CurrentCaption(), QStringLiteral("report"));
    // The right button does not rename; on the "EMail" page nothing is asked.
    prompts.clear();
    // A right-button double click must not rename. The later rename on the "EMail" page must not
    // ask either, and one empty prompts.asked() covers both cases.
    QTest::mouseDClick(bar, Qt::RightButton, Qt::NoModifier, bar->tabRect(1).center());
    pages.activateEmailPage();
    pages.renameCurrentTab();
    QCoreApplication::processEvents();
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(TImagePagesTest, PictureSendsItsMouseToTheHandler) {
    RecordingHandler handler;
    TImageTab& first = Add(QStringLiteral("a"));
    // The handler is set between the two adds, so both checks show that it reaches the tab that
    // already exists and the one added afterwards.
    pages.setImageMouseHandler(&handler);
    TImageTab& second = Add(QStringLiteral("b"));
    EXPECT_EQ(first.View->mouseHandler(), &handler);
    EXPECT_EQ(second.View->mouseHandler(), &handler);
    QTest::mousePress(second.View, Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
    QTest::mouseRelease(second.View, Qt::LeftButton, Qt::NoModifier, QPoint(30, 40));
    QTest::mouseDClick(second.View, Qt::LeftButton, Qt::NoModifier, QPoint(5, 6));
    // At least three events are expected, because the double click may bring its own press and
    // release; only the first event is checked by position, and the others by whether they are
    // present.
    ASSERT_GE(handler.events.size(), 3);
    EXPECT_EQ(handler.events.first(), QStringLiteral("down 10,20"));
    EXPECT_TRUE(handler.events.contains(QStringLiteral("up 30,40")));
    EXPECT_TRUE(handler.events.contains(QStringLiteral("dbl 5,6")));
}

// Folders and a trailing ".sw" in any case are stripped, while other or inner extensions stay; for
// example, "/tmp/x/screen01.sw" gives "screen01", and ".sw" alone gives an empty caption.
TEST(CaptionFromFileName, Cases) {
    struct Case {
        QString name;
        QString caption;
    };
    const Case cases[] = {
        {"report.sw", "report"},
        {"report.SW", "report"},
        {"Report.Sw", "Report"},
        {"report", "report"},
        {"report.jpg", "report.jpg"},
        {"/tmp/x/screen01.sw", "screen01"},
        {"archive.sw.bak", "archive.sw.bak"},
        {".sw", ""},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TImagePages::captionFromFileName(c.name), c.caption) << c.name.toStdString();
    }
}
