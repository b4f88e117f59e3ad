/*
 * Checks CaptureDocumentName. ForNumber pads the number to two digits and lets it grow past that,
 * and Next starts from the page number but skips names already taken in the folder, counting a
 * dangling symbolic link as taken.
 */
#include <gtest/gtest.h>
#include <QFile>

#include "capture/CaptureDocumentName.h"
#include "common/TempDir.h"

namespace {

void touch(const QString& path) {
    QFile file(path);
    // Opening for writing creates an empty file, which is enough to occupy a name.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

}  // namespace

TEST(CaptureDocumentName, NumbersTable) {
    const std::vector<std::pair<int, QString>> cases = {
        {1, "screen01.sw"},  {2, "screen02.sw"},  {9, "screen09.sw"},
        {10, "screen10.sw"}, {11, "screen11.sw"}, {123, "screen123.sw"},
    };
    for (const auto& [number, name] : cases) {
        EXPECT_EQ(CaptureDocumentName::ForNumber(number), name) << number;
    }
}

TEST(CaptureDocumentName, CountsFromThePagesAndSkipsNamesInUse) {
    TempDir dir;
    const QString folder = dir.path() + "/";
    EXPECT_EQ(CaptureDocumentName::Next(folder, 1), folder + "screen01.sw");
    EXPECT_EQ(CaptureDocumentName::Next(folder, 2), folder + "screen02.sw");
    touch(folder + "screen05.sw");
    EXPECT_EQ(CaptureDocumentName::Next(folder, 4), folder + "screen04.sw");
    // Number 5 is taken by the touched file, so Next moves on to 6, while asking for 4 is
    // unaffected.
    EXPECT_EQ(CaptureDocumentName::Next(folder, 5), folder + "screen06.sw");
    touch(folder + "screen09.sw");
    // screen09.sw is taken, so the name rolls over to the two-digit number 10.
    EXPECT_EQ(CaptureDocumentName::Next(folder, 9), folder + "screen10.sw");
}

TEST(CaptureDocumentName, DanglingLinkHoldsItsName) {
    TempDir dir;
    const QString folder = dir.path() + "/";
    // The link points at a file that does not exist, yet the test expects its name to count as
    // taken.
    ASSERT_TRUE(QFile::link(folder + "nowhere", folder + "screen01.sw"));
    EXPECT_EQ(CaptureDocumentName::Next(folder, 1), folder + "screen02.sw");
}
