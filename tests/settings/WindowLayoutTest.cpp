/*
 * Tests the text form of a saved window placement, and how WindowLayout stores and restores window
 * geometry under "Common/<name>" keys. The text is the marker 200, then the first Placement field,
 * the show state, and the left, top, right and bottom edges. Right is left plus width and bottom
 * is top plus height. Parsing rejects anything not in exactly that shape, restore leaves the
 * window alone when it gets nothing usable, and attach ties restore and save to showing and
 * hiding.
 */
#include <gtest/gtest.h>
#include <QScreen>
#include <QWidget>

#include "SettingsFixture.h"
#include "settings/WindowLayout.h"

namespace {

// One parse input and whether parse must yield a placement for it.
struct ParseCase {
    const char* text;
    bool usable;
};

class WindowLayoutParse : public ::testing::TestWithParam<ParseCase> {};

TEST_P(WindowLayoutParse, OnlySevenNumbersAfter200AreUsed) {
    EXPECT_EQ(WindowLayout::parse(QString::fromLatin1(GetParam().text)).has_value(),
              GetParam().usable)
        << GetParam().text;
}

// The rejected cases are: marker 201, six or eight numbers, a non-number, a right edge of 10 left
// of a left edge of 410, and empty text. Spaces after commas and a negative left edge are
// accepted.
INSTANTIATE_TEST_SUITE_P(Texts, WindowLayoutParse,
                         ::testing::Values(ParseCase{"200,0,1,10,20,410,320", true},
                                           ParseCase{"200, 0, 3, -5, 0, 300, 200", true},
                                           ParseCase{"201,0,1,10,20,410,320", false},
                                           ParseCase{"200,0,1,10,20,410", false},
                                           ParseCase{"200,0,1,10,20,410,320,5", false},
                                           ParseCase{"200,0,1,ten,20,410,320", false},
                                           ParseCase{"200,0,1,410,20,10,320", false},
                                           ParseCase{"", false}));

TEST(WindowLayoutText, FormatAndParseAgree) {
    const WindowLayout::Placement p{0, 3, QRect(15, 25, 400, 300)};
    // 15 + 400 = 415 and 25 + 300 = 325, so the stored edges are one past QRect::right() and
    // QRect::bottom().
    EXPECT_EQ(WindowLayout::format(p), QStringLiteral("200,0,3,15,25,415,325"));
    const auto back = WindowLayout::parse(WindowLayout::format(p));
    ASSERT_TRUE(back.has_value());
    EXPECT_EQ(back->normal, p.normal);
    EXPECT_EQ(back->showState, 3);
}

TEST(WindowLayoutText, WindowsPastTheRightOrBottomEdgeAreMovedBack) {
    const QRect screen(0, 0, 800, 600);
    // Overhang is removed by moving the window while keeping its size: left becomes 800 - 300 =
    // 500 and top becomes 600 - 200 = 400.
    EXPECT_EQ(WindowLayout::keptOnScreen(QRect(700, 500, 300, 200), screen),
              QRect(500, 400, 300, 200));
    EXPECT_EQ(WindowLayout::keptOnScreen(QRect(10, 20, 300, 200), screen), QRect(10, 20, 300, 200));
    // A window larger than the screen moves to 0,0 and keeps its size rather than being shrunk.
    EXPECT_EQ(WindowLayout::keptOnScreen(QRect(100, 100, 1000, 900), screen),
              QRect(0, 0, 1000, 900));
}

class WindowLayoutStore : public SettingsFixture {};

TEST_F(WindowLayoutStore, AWindowGetsBackItsPlace) {
    WindowLayout layout(store());
    QWidget window;
    window.setGeometry(40, 50, 320, 240);
    layout.save(&window, QStringLiteral("OutboxForm"));
    EXPECT_EQ(store().readString(QStringLiteral("Common/OutboxForm")),
              QStringLiteral("200,0,1,40,50,360,290"));

    QWidget again;
    again.resize(100, 100);
    ASSERT_TRUE(layout.restore(&again, QStringLiteral("OutboxForm")));
    EXPECT_EQ(again.geometry(), QRect(40, 50, 320, 240));

    QWidget comment;
    comment.resize(150, 90);
    ASSERT_TRUE(
        layout.restore(&comment, QStringLiteral("OutboxForm"), WindowLayout::Kept::PositionOnly));
    EXPECT_EQ(comment.pos(), QPoint(40, 50));
    EXPECT_EQ(comment.size(), QSize(150, 90));
}

TEST_F(WindowLayoutStore, MalformedOrMissingValuesLeaveTheWindowAlone) {
    WindowLayout layout(store());
    // Only five numbers, so parsing fails and restore returns false.
    put(QStringLiteral("Common/SentForm"), QStringLiteral("200,0,1,5,5"));
    QWidget window;
    window.setGeometry(10, 10, 200, 100);
    EXPECT_FALSE(layout.restore(&window, QStringLiteral("SentForm")));
    // MainForm has no stored value at all, and both failed restores leave the geometry as it was
    // set.
    EXPECT_FALSE(layout.restore(&window, QStringLiteral("MainForm")));
    EXPECT_EQ(window.geometry(), QRect(10, 10, 200, 100));
}

TEST_F(WindowLayoutStore, AttachedWindowsArePlacedOnShowAndSavedOnHide) {
    WindowLayout layout(store());
    put(QStringLiteral("Common/SelectForm"), QStringLiteral("200,0,1,30,40,230,190"));
    QWidget window;
    layout.attach(&window, QStringLiteral("SelectForm"));
    window.show();
    // Showing applies the stored edges: width 230 - 30 = 200 and height 190 - 40 = 150.
    EXPECT_EQ(window.geometry(), QRect(30, 40, 200, 150));
    window.setGeometry(60, 70, 220, 160);
    // Hiding writes the current geometry back: 60 + 220 = 280 and 70 + 160 = 230.
    window.hide();
    EXPECT_EQ(store().readString(QStringLiteral("Common/SelectForm")),
              QStringLiteral("200,0,1,60,70,280,230"));
}

}  // namespace
