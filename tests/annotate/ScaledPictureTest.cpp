/*
 * Checks the annotate view on a screen of device pixel ratio 2, where one widget unit spans two
 * picture pixels. The fixture builds a window holding a tab widget and adds a picture tab of 600
 * by 400 stripes through TImagePages. An AnnotateController drives that tab. The tests compare the
 * shown grab with the picture, and trace a callout drag and a crop drag from widget coordinates to
 * picture coordinates.
 */
#include <gtest/gtest.h>
#include <QApplication>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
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
#include "settings/Settings.h"

// Run on a screen of device pixel ratio 2 by the annotate_scaled test (an offscreen platform
// so configured); the plain run of ratio 1 skips these.
namespace {

QImage Stripes(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Blue alternates on each pixel like a checkerboard, so any scaling that blends
            // neighbouring pixels changes the grab.
            image.setPixel(x, y, qRgb((x * 7) % 256, (y * 5) % 256, (x + y) % 2 ? 255 : 0));
        }
    }
    return image;
}

class ScaledPicture : public ::testing::Test {
  protected:
    void SetUp() override {
        if (window.devicePixelRatioF() != 2.0) {
            // When the environment variable is set, ratio 2 is required and any other ratio fails;
            // without it the test only skips.
            ASSERT_FALSE(qEnvironmentVariableIsSet("SHOTWIRE_SCALED_TESTS"))
                << "the platform gave a ratio of " << window.devicePixelRatioF();
            GTEST_SKIP() << "not a scaled screen";
        }
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(tabs);
        tabs->addTab(new QWidget, QStringLiteral("EMail"));
        window.resize(500, 350);
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        TImageTab& added = pages.addTab(QStringLiteral("screen01"));
        added.CleanImage = Stripes(600, 400);
        // The uncropped copy is kept so the crop test can compare the cut against it.
        added.UncroppedImage = added.CleanImage;
        added.Redraw();
        // Lets the redraw and layout settle before tests read the view's size.
        QApplication::processEvents();
        tab = &added;
    }

    ScriptedPrompts prompts;
    QWidget window;
    QTabWidget* tabs = new QTabWidget(&window);
    // pages and controller take references to members declared above them, so this declaration
    // order ensures those members exist when they are constructed.
    TImagePages pages{tabs};
    Settings live;
    AnnotateController controller{pages, live, &window};
    TImageTab* tab = nullptr;
};

}  // namespace

TEST_F(ScaledPicture, ShownOnePicturePixelToOneDevicePixel) {
    // 600 by 400 picture pixels at ratio 2 take 300 by 200 widget units.
    EXPECT_EQ(tab->View->size(), QSize(300, 200));
    const QPixmap shown = tab->View->grab();
    EXPECT_EQ(shown.devicePixelRatio(), 2.0);
    EXPECT_EQ(shown.toImage().convertToFormat(QImage::Format_RGB32), tab->Image);
}

TEST_F(ScaledPicture, ACalloutTakesThePictureBeneathThePointer) {
    TfrmComment* editor = controller.commentEditor();
    // Queued before the drag, the callback runs on a later turn of the event loop, typing the text
    // and pressing OK in the comment editor.
    QTimer::singleShot(0, editor, [editor] {
        QTest::keyClicks(editor->Memo1, QStringLiteral("here"));
        QTest::mouseClick(editor->bnOk, Qt::LeftButton);
    });
    QTest::mousePress(tab->View, Qt::LeftButton, {}, QPoint(25, 30));
    QTest::mouseMove(tab->View, QPoint(60, 45));
    QTest::mouseMove(tab->View, QPoint(100, 60));
    QTest::mouseRelease(tab->View, Qt::LeftButton, {}, QPoint(100, 60));
    ASSERT_EQ(tab->Comments.size(), 1u);
    // Widget points double into picture points: the press at (25, 30) gives the tip (50, 60), and
    // the release at (100, 60) gives the text corner (200, 120).
    EXPECT_EQ(QPoint(tab->Comments[0]->TipX, tab->Comments[0]->TipY), QPoint(50, 60));
    EXPECT_EQ(QPoint(tab->Comments[0]->TextX, tab->Comments[0]->TextY), QPoint(200, 120));
}

TEST_F(ScaledPicture, TheCropFrameLiesOverThePixelsItCuts) {
    controller.SetMode(MouseMode::Crop);
    QTest::mousePress(tab->View, Qt::LeftButton, {}, QPoint(50, 25));
    QTest::mouseMove(tab->View, QPoint(100, 75));
    QTest::mouseMove(tab->View, QPoint(150, 125));
    QTest::mouseRelease(tab->View, Qt::LeftButton, {}, QPoint(150, 125));
    FlashingRectangle* frame = controller.cropSelection();
    ASSERT_NE(frame, nullptr);
    EXPECT_EQ(frame->spannedRect(), QRect(50, 25, 100, 100));
    // The frame stays in widget units, (50, 25, 100, 100), while the selection is in picture
    // pixels, (100, 50, 200, 200).
    EXPECT_EQ(controller.selectionRect(), QRect(100, 50, 200, 200));
    // A double-click inside the frame applies the crop, leaving a 200 by 200 picture that the view
    // shows at 100 by 100.
    QTest::mouseDClick(tab->View, Qt::LeftButton, {}, QPoint(100, 75));
    QTest::mouseRelease(tab->View, Qt::LeftButton, {}, QPoint(100, 75));
    EXPECT_EQ(tab->CleanImage, tab->UncroppedImage.copy(100, 50, 200, 200));
    EXPECT_EQ(tab->View->size(), QSize(100, 100));
}
