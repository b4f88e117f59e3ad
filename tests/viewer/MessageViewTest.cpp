/*
 * Tests the message view TfrmEditMessage with ViewerFixture's store and prompts. Attachments
 * (plain JPEGs, zips, self-extracting files and hostile archives) become thumbnails named in
 * ImageNames. ViewerWalk drives the modal image viewers that ShowImageViewer reopens, using a
 * timer. Other tests cover the layout split, read-only and editable forms checked against the
 * database through cli, a missing row, the viewer caption and MessageViewOpener.
 */
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStyle>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cmath>

#include "ViewerFixture.h"
#include "viewer/MessageViewOpener.h"
#include "viewer/TImageViewForm.h"
#include "viewer/TfrmEditMessage.h"
#include "viewer/ThumbnailWidget.h"

namespace {

using Attachments = QList<std::pair<QString, QByteArray>>;

// The full size of each thumbnail's picture, in thumbnail order.
QList<QSize> FullSizes(const TfrmEditMessage& view) {
    QList<QSize> sizes;
    for (const ThumbnailWidget* t : view.thumbnails()) {
        sizes << t->fullSize();
    }
    return sizes;
}

// Walks the reopen loop: at each viewer records its caption and state, then presses the next
// key of the script; the loop ends when the script says Esc.
struct ViewerWalk {
    QStringList captions;
    QList<int> directions;
    QList<bool> previousEnabled;
    QList<bool> nextEnabled;

    // ShowImageViewer blocks while each modal viewer is open, so the timer's ticks do the
    // pressing. The lambda holds keys by reference, which is why the timer is deleted before run
    // returns.
    void run(TfrmEditMessage& view, int number, QList<int> keys) {
        auto* timer = new QTimer(&view);
        timer->setInterval(20);
        QObject::connect(timer, &QTimer::timeout, [this, timer, &keys] {
            auto* viewer = qobject_cast<TImageViewForm*>(QApplication::activeModalWidget());
            // The "walked" property makes each viewer be recorded and pressed once, however many
            // ticks it stays open.
            if (!viewer || !viewer->isVisible() || keys.isEmpty() ||
                viewer->property("walked").toBool()) {
                return;
            }
            viewer->setProperty("walked", true);
            captions << viewer->windowTitle();
            directions << viewer->Direction;
            previousEnabled << viewer->ToolButton1->isEnabled();
            nextEnabled << viewer->ToolButton2->isEnabled();
            QTest::keyClick(viewer, static_cast<Qt::Key>(keys.takeFirst()));
            // The script ends with Esc, which closes without stepping and so ends the loop.
            if (keys.isEmpty()) {
                timer->stop();
            }
        });
        timer->start();
        view.ShowImageViewer(number);
        delete timer;
    }
};

}  // namespace

TEST_F(ViewerFixture, ThreeJpegAttachmentsGiveThreeThumbnailsInOrderWithTheirCaptions) {
    const qint64 id = storeMessage({{QStringLiteral("first.jpg"), jpeg(64, 48, 1)},
                                    {QStringLiteral("Second.JPG"), jpeg(40, 80, 2)},
                                    {QStringLiteral("third.jpeg"), jpeg(30, 30, 3)}});
    auto view = openView(id);
    EXPECT_EQ(view->ImageNames,
              (QStringList{QStringLiteral("first.jpg"), QStringLiteral("Second.JPG"),
                           QStringLiteral("third.jpeg")}));
    EXPECT_EQ(FullSizes(*view), (QList<QSize>{{64, 48}, {40, 80}, {30, 30}}));
    EXPECT_FALSE(view->BrowseForward);  // plain files leave the direction as it was

    // Stepping from the first to the third and closing there.
    ViewerWalk walk;
    // From the first picture: PageDown twice, then Esc on the third.
    walk.run(*view, 0, {Qt::Key_PageDown, Qt::Key_PageDown, Qt::Key_Escape});
    // viewerCaption cuts only ".jpg", so "third.jpeg" keeps its extension.
    EXPECT_EQ(walk.captions, (QStringList{QStringLiteral("Image View - first"),
                                          QStringLiteral("Image View - Second"),
                                          QStringLiteral("Image View - third.jpeg")}));
    // Opened backwards on the first, the viewer turns forward at once.
    EXPECT_EQ(walk.directions, (QList<int>{0, 0, 1}));
    EXPECT_TRUE(view->BrowseForward == false);  // the last viewer turned back at the end
    // Nothing of the loaded message is left on disk.
    EXPECT_TRUE(filesOutsidePrivateFolder().isEmpty());
    EXPECT_TRUE(QDir(privateFolder).entryList(QDir::AllEntries | QDir::NoDotAndDotDot).isEmpty());
}

TEST_F(ViewerFixture, ThumbnailsStackInOneColumnWithTheirAspectRatio) {
    const qint64 id = storeMessage(
        {{QStringLiteral("a.jpg"), jpeg(64, 48, 1)}, {QStringLiteral("b.jpg"), jpeg(40, 80, 2)}});
    auto view = openView(id);
    ASSERT_EQ(view->thumbnails().size(), 2);
    // The scroll box width, less its frame on both sides, the vertical scroll bar and a 5-pixel
    // margin on either side, matching the x of 5.
    const int width = view->ScrollBox1->width() - 2 * view->ScrollBox1->frameWidth() -
                      view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 10;
    // A 64 x 48 picture gives a height of width * 48 / 64, rounded. The 40 x 80 one below is twice
    // as high as it is wide, and sits 5 pixels lower.
    const int firstHeight = static_cast<int>(std::lround(width * 48.0 / 64.0));
    EXPECT_EQ(view->thumbnails()[0]->geometry(), QRect(5, 5, width, firstHeight));
    EXPECT_EQ(view->thumbnails()[1]->geometry(),
              QRect(5, 5 + firstHeight + 5, width, static_cast<int>(std::lround(width * 2.0))));
}

TEST_F(ViewerFixture, ZipEntriesInArchiveOrderTextFileSkipped) {
    const QByteArray zip = zipOf({{QStringLiteral("sw3A.jpg"), jpeg(50, 20, 1)},
                                  {QStringLiteral("readme.txt"), QByteArray("not a picture\n")},
                                  {QStringLiteral("pics/sw3B.JPG"), jpeg(20, 50, 2)}});
    const qint64 id = storeMessage({{QStringLiteral("images.zip"), zip}});
    auto view = openView(id);
    // Entries keep the order they have in the archive, and a path inside it stays in the name. The
    // text file is skipped without a prompt.
    EXPECT_EQ(view->ImageNames,
              (QStringList{QStringLiteral("sw3A.jpg"), QStringLiteral("pics/sw3B.JPG")}));
    EXPECT_EQ(FullSizes(*view), (QList<QSize>{{50, 20}, {20, 50}}));
    // Unlike plain files, the zip sets BrowseForward.
    EXPECT_TRUE(view->BrowseForward);
    EXPECT_TRUE(prompts.asked().empty());
}

TEST_F(ViewerFixture, SelfExtractingFilesReadLikeZips) {
    const QByteArray zip = zipOf({{QStringLiteral("one.jpg"), jpeg(30, 20, 1)},
                                  {QStringLiteral("two.jpg"), jpeg(20, 30, 2)}});
    // The self-extracting file is read both with its offsets adjusted for the stub in front and
    // with the offsets the plain zip had.
    for (const bool fixed : {true, false}) {
        SCOPED_TRACE(fixed ? "offsets fixed by zip -A" : "offsets as the plain zip had them");
        const qint64 id =
            storeMessage({{QStringLiteral("Images.EXE"), selfExtracting(zip, fixed)}});
        auto view = openView(id);
        EXPECT_EQ(view->ImageNames,
                  (QStringList{QStringLiteral("one.jpg"), QStringLiteral("two.jpg")}));
        EXPECT_TRUE(prompts.asked().empty());
    }
}

TEST_F(ViewerFixture, UsersOwnJpegGivesNoThumbnail) {
    const QString own = makeFile(QStringLiteral("holiday.jpg"), jpeg(40, 40));
    // The user's own file is passed alongside the Outbox message, and no thumbnail is made from
    // it.
    const qint64 id = storeMessage({}, TSWDM::MailTable::Outbox, {own});
    auto view = openView(id);
    EXPECT_TRUE(view->thumbnails().isEmpty());
    EXPECT_TRUE(QFile::exists(own));  // the user's file is never touched
}

TEST_F(ViewerFixture, HostileAttachmentsLeaveTheSoundPicturesShown) {
    const QByteArray good = jpeg(32, 24, 1);

    // A sound picture whose recorded CRC (local header and directory alike) is wrong.
    QByteArray badCrc = zipOf({{QStringLiteral("crc.jpg"), jpeg(32, 24, 2)}}, false);
    const char wrongCrc[4] = {0x12, 0x34, 0x56, 0x78};
    // Offset 14 of the first local header holds its CRC-32, and offset 16 of the directory record
    // holds the same field.
    badCrc.replace(14, 4, wrongCrc, 4);
    badCrc.replace(badCrc.indexOf(QByteArray("PK\x01\x02", 4)) + 16, 4, wrongCrc, 4);

    QByteArray truncated = zipOf({{QStringLiteral("cut.jpg"), jpeg(32, 24, 3)}});
    truncated.truncate(truncated.size() / 2);

    // The central directory says the entry holds 2 GB.
    QByteArray huge = zipOf({{QStringLiteral("huge.jpg"), jpeg(32, 24, 4)}}, false);
    const qsizetype central = huge.indexOf(QByteArray("PK\x01\x02", 4));
    const char twoGb[4] = {0, 0, 0, static_cast<char>(0x80)};
    huge.replace(central + 24, 4, twoGb, 4);
    // Offset 22 of the local header is the original size, so the local header and the directory
    // both claim 2 GB.
    huge.replace(22, 4, twoGb, 4);

    // The frame header declares 60000 x 60000 pixels.
    QByteArray giant = jpeg(32, 24, 5);
    const qsizetype sof = giant.indexOf(QByteArray("\xFF\xC0", 2));
    ASSERT_GT(sof, 0);
    // 0xEA60 is 60000, written for both height and width.
    const char size60000[4] = {static_cast<char>(0xEA), 0x60, static_cast<char>(0xEA), 0x60};
    giant.replace(sof + 5, 4, size60000, 4);

    const QByteArray mixed =
        zipOf({{QStringLiteral("../escape.jpg"), good}, {QStringLiteral("giant.jpg"), giant}});

    const qint64 id = storeMessage({{QStringLiteral("good1.jpg"), good},
                                    {QStringLiteral("crc.zip"), badCrc},
                                    {QStringLiteral("truncated.zip"), truncated},
                                    {QStringLiteral("huge.zip"), huge},
                                    {QStringLiteral("giant.jpg"), giant},
                                    {QStringLiteral("mixed.zip"), mixed},
                                    {QStringLiteral("good2.JPG"), good}});
    prompts.answer(Prompts::Button::Ok);  // the truncated archive
    auto view = openView(id);
    // Only good1, good2 and the sound picture inside mixed.zip are shown. The "../escape.jpg" name
    // survives as a caption but writes no file outside the private folder.
    EXPECT_EQ(view->ImageNames,
              (QStringList{QStringLiteral("good1.jpg"), QStringLiteral("../escape.jpg"),
                           QStringLiteral("good2.JPG")}));
    // Only the truncated archive raises a prompt; the CRC, size and giant-frame refusals are
    // silent.
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
    EXPECT_TRUE(filesOutsidePrivateFolder().isEmpty())
        << filesOutsidePrivateFolder().join(' ').toStdString();
    EXPECT_FALSE(QFile::exists(QDir(privateFolder).filePath(QStringLiteral("../escape.jpg"))));
}

TEST_F(ViewerFixture, ResizeGivesTheTextFiftyFiveAndTheImagesFortyFivePercent) {
    const qint64 id = storeMessage({{QStringLiteral("a.jpg"), jpeg(40, 20)}});
    auto view = openView(id);
    ASSERT_EQ(view->thumbnails().size(), 1);
    const int before = view->thumbnails()[0]->width();
    // 55% of 981 is 539.55 and 45% is 441.45. Each is cut down on its own, so one pixel of the 981
    // is left over.
    view->resize(1000, 600);
    // available = 1000 - gap 9 - margin 2 - left 8 = 981
    EXPECT_EQ(view->DBMemo1->width(), 539);
    EXPECT_EQ(view->ScrollBox1->width(), 441);
    // The left margin of 8, then the memo's 539, then the gap of 9.
    EXPECT_EQ(view->ScrollBox1->x(), 8 + 539 + 9);
    EXPECT_EQ(view->lblImages->x(), 8 + 539 + 9);
    EXPECT_EQ(view->thumbnails()[0]->width(), before);  // laid out again only a second later
    const int after = 441 - 2 * view->ScrollBox1->frameWidth() -
                      view->style()->pixelMetric(QStyle::PM_ScrollBarExtent) - 10;
    // The thumbnails are laid out again when ArrangeTimer fires, so the test waits for that
    // signal.
    QSignalSpy arranged(&view->ArrangeTimer, &QTimer::timeout);
    ASSERT_TRUE(arranged.wait(30000));
    EXPECT_EQ(view->thumbnails()[0]->width(), after);
    // The 40 x 20 picture keeps its 2:1 ratio at the new width.
    EXPECT_EQ(view->thumbnails()[0]->height(), static_cast<int>(std::lround(after / 2.0)));
}

// A Sent message opened read-only: typing changes neither field, OK is hidden, Cancel reads
// "&Close" and rejects, and the stored subject is unchanged.
TEST_F(ViewerFixture, ReadOnlyFormChangesNothing) {
    const qint64 id = storeMessage({}, TSWDM::MailTable::Sent);
    auto view = openView(id, true, TSWDM::MailTable::Sent);
    EXPECT_EQ(view->DBEdit1->text(), QStringLiteral("Pictures"));
    EXPECT_EQ(view->DBMemo1->toPlainText(), QStringLiteral("first line\nsecond line"));
    QTest::keyClicks(view->DBEdit1, QStringLiteral("xyz"));
    QTest::keyClicks(view->DBMemo1->viewport(), QStringLiteral("xyz"));
    EXPECT_EQ(view->DBEdit1->text(), QStringLiteral("Pictures"));
    EXPECT_EQ(view->DBMemo1->toPlainText(), QStringLiteral("first line\nsecond line"));
    EXPECT_TRUE(view->bnOK->isHidden());
    EXPECT_EQ(view->bnCancel->text(), QStringLiteral("&Close"));
    QTest::mouseClick(view->bnCancel, Qt::LeftButton);
    EXPECT_EQ(view->result(), QDialog::Rejected);
    EXPECT_EQ(cli(QStringLiteral("select Subject from Sent where ID = %1").arg(id)),
              QStringLiteral("Pictures"));
}

TEST_F(ViewerFixture, EditableFormPostsOnOkAndRevertsOnCancel) {
    const qint64 id = storeMessage({});
    {
        auto view = openView(id);
        // OK stays disabled until something has been edited.
        EXPECT_FALSE(view->bnOK->isEnabled());
        view->DBEdit1->setFocus();
        QTest::keyClicks(view->DBEdit1, QStringLiteral(" now"));
        EXPECT_TRUE(view->bnOK->isEnabled());
        view->DBMemo1->setPlainText(QStringLiteral("new text\nO'Brien; drop table Outbox"));
        QTest::mouseClick(view->bnOK, Qt::LeftButton);
        EXPECT_EQ(view->result(), QDialog::Accepted);
    }
    EXPECT_EQ(cli(QStringLiteral("select Subject from Outbox where ID = %1").arg(id)),
              QStringLiteral("Pictures now"));
    // Hex makes the comparison byte-exact: the body is stored with CRLF line endings, a final one
    // included, and the quote and semicolon are stored as typed.
    EXPECT_EQ(cli(QStringLiteral("select hex(Body) from Outbox where ID = %1").arg(id)),
              QString::fromLatin1(
                  QByteArray("new text\r\nO'Brien; drop table Outbox\r\n").toHex().toUpper()));
    {
        auto view = openView(id);
        QTest::keyClicks(view->DBEdit1, QStringLiteral(" later"));
        // Cancel puts the field back to the stored subject, and the database keeps the value
        // posted before.
        QTest::mouseClick(view->bnCancel, Qt::LeftButton);
        EXPECT_EQ(view->DBEdit1->text(), QStringLiteral("Pictures now"));
    }
    EXPECT_EQ(cli(QStringLiteral("select Subject from Outbox where ID = %1").arg(id)),
              QStringLiteral("Pictures now"));
}

TEST_F(ViewerFixture, MissingRowShowsTheErrorAndClosesTheView) {
    prompts.answer(Prompts::Button::Ok);
    // Id 4711 was never stored, so loading fails. The view shows one error and hides itself, and
    // the test waits up to 30 seconds for that.
    auto view = std::make_unique<TfrmEditMessage>(*store, TSWDM::MailTable::Outbox, 4711);
    view->show();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !view->isVisible(); }, 30000));
    ASSERT_EQ(prompts.asked().size(), 1u);
    EXPECT_EQ(prompts.asked()[0].message.kind, Prompts::Kind::Error);
}

// Only a final ".jpg", in any case, is cut. A name that is just ".jpg" leaves an empty caption
// after the dash.
TEST(ViewerCaption, CutsAFinalJpgInAnyCase) {
    EXPECT_EQ(TfrmEditMessage::viewerCaption(QStringLiteral("a.jpg")),
              QStringLiteral("Image View - a"));
    EXPECT_EQ(TfrmEditMessage::viewerCaption(QStringLiteral("B.JpG")),
              QStringLiteral("Image View - B"));
    EXPECT_EQ(TfrmEditMessage::viewerCaption(QStringLiteral("c.jpg.png")),
              QStringLiteral("Image View - c.jpg.png"));
    EXPECT_EQ(TfrmEditMessage::viewerCaption(QStringLiteral(".jpg")),
              QStringLiteral("Image View - "));
}

TEST_F(ViewerFixture, OpenerShowsTheViewModallyAndDestroysIt) {
    const qint64 id =
        storeMessage({{QStringLiteral("a.jpg"), jpeg(20, 20)}}, TSWDM::MailTable::Sent);
    MessageViewOpener opener(*store);
    for (const bool readOnly : {true, false}) {
        bool seen = false;
        // Starts out opposite to the expected value, so the check below also fails if the timer
        // never found the view.
        bool wasReadOnly = !readOnly;
        QTimer timer;
        timer.setInterval(20);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            auto* view = qobject_cast<TfrmEditMessage*>(QApplication::activeModalWidget());
            // The view is checked and cancelled only once all its images have been loaded.
            if (view && view->imagesComplete()) {
                seen = view->thumbnails().size() == 1 && view->windowTitle() == "Message View";
                wasReadOnly = view->isReadOnly();
                view->bnCancel->click();
            }
        });
        timer.start();
        opener.openMessage(TSWDM::MailTable::Sent, id, readOnly, nullptr);
        EXPECT_TRUE(seen);
        EXPECT_EQ(wasReadOnly, readOnly);
        // Once deferred deletions have run, no message view is left among the top-level widgets.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        for (QWidget* w : QApplication::topLevelWidgets()) {
            EXPECT_EQ(qobject_cast<TfrmEditMessage*>(w), nullptr);
        }
    }
}
