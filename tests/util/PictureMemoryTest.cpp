/*
 * Checks that NewPicture returns RGB32 images of the requested size with unpadded rows, and that
 * CopyInto makes exact copies. A target that fits keeps its memory, a target sharing pixels with
 * another QImage is not written through, and a null source leaves the target null. The sizes
 * include a small picture, a 4K frame and an odd 1921×1081.
 */
#include <gtest/gtest.h>
#include <QImage>

#include "util/PictureMemory.h"

TEST(PictureMemory, LargeAndSmallPicturesAreUsableAndCopiesAreExact) {
    for (const QSize size : {QSize(64, 48), QSize(3840, 2160), QSize(1921, 1081)}) {
        SCOPED_TRACE(size.width());
        QImage picture =
            PictureMemory::NewPicture(size.width(), size.height(), QImage::Format_RGB32);
        ASSERT_EQ(picture.size(), size);
        // Four bytes per pixel with no padding: 1921 wide gives 7684 bytes per row.
        EXPECT_EQ(picture.bytesPerLine(), size.width() * 4);
        picture.fill(Qt::red);
        picture.setPixelColor(size.width() - 1, size.height() - 1, Qt::blue);

        QImage copy;
        PictureMemory::CopyInto(picture, copy);
        EXPECT_EQ(copy, picture);
        const uchar* memory = copy.constBits();
        picture.setPixelColor(0, 0, Qt::green);
        PictureMemory::CopyInto(picture, copy);
        EXPECT_EQ(copy, picture);
        EXPECT_EQ(copy.constBits(), memory) << "a fitting target keeps its memory";

        // A target that shares its pixels with someone else is never written through.
        QImage shared = copy;
        picture.setPixelColor(1, 1, Qt::white);
        PictureMemory::CopyInto(picture, copy);
        EXPECT_NE(shared.pixelColor(1, 1), QColor(Qt::white));
        EXPECT_EQ(copy, picture);
    }
    QImage target(10, 10, QImage::Format_RGB32);
    PictureMemory::CopyInto(QImage(), target);
    EXPECT_TRUE(target.isNull());
}
