/*
 * Checks that DeferredIcon::make returns a non-null icon whose builder runs only on first drawing.
 * Setting the icon on an action and copying it back build nothing, and later paints of any copy
 * reuse the one built 16×16 red picture. A counter captured by reference counts builder calls.
 */
#include <gtest/gtest.h>
#include <QAction>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "util/DeferredIcon.h"

namespace {

QIcon redSquare() {
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    return QIcon(pixmap);
}

}  // namespace

TEST(DeferredIcon, IsBuiltOnceOnFirstDrawingAndLooksLikeTheRealOne) {
    int builds = 0;
    QIcon icon = DeferredIcon::make([&builds] {
        ++builds;
        return redSquare();
    });
    // Handing the icon around, as building menus and toolbars does, builds nothing.
    QAction action;
    action.setIcon(icon);
    const QIcon copy = action.icon();
    EXPECT_FALSE(icon.isNull());
    EXPECT_EQ(builds, 0);

    // Asking the copy for a pixmap is the first drawing, so the build happens here.
    const QImage drawn = copy.pixmap(16, 16).toImage();
    EXPECT_EQ(builds, 1);
    EXPECT_EQ(drawn.size(), QSize(16, 16));
    EXPECT_EQ(drawn.pixelColor(8, 8), QColor(Qt::red));

    // Every copy shares the one built picture.
    QImage painted(16, 16, QImage::Format_ARGB32);
    painted.fill(Qt::transparent);
    QPainter painter(&painted);
    // The original icon, not the copy that was drawn, paints without a second build.
    icon.paint(&painter, QRect(0, 0, 16, 16));
    painter.end();
    EXPECT_EQ(painted.pixelColor(8, 8), QColor(Qt::red));
    EXPECT_EQ(icon.actualSize(QSize(32, 32)), QSize(16, 16));
    EXPECT_EQ(builds, 1);
}
