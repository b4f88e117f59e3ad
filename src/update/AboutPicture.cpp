/*
 * Paints the About picture into a pixmap of the fixed size. It draws a vertical gradient with a
 * border, then a translucent dark rounded panel 6 pixels larger than the credits area on each
 * side, then the title mark and the close button. Each step paints over the ones before it.
 */
#include "update/AboutPicture.h"

#include <QLinearGradient>
#include <QPainter>

QPixmap AboutPicture::draw() {
    QPixmap picture(size());
    QPainter p(&picture);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, size().height());
    sky.setColorAt(0, QColor(0x1f, 0x3b, 0x64));
    sky.setColorAt(1, QColor(0x0c, 0x17, 0x2a));
    p.fillRect(picture.rect(), sky);
    p.setPen(QPen(QColor(0x5d, 0x8c, 0xc9), 2));
    // Inset so that the 2-pixel pen stays wholly inside the pixmap.
    p.drawRect(picture.rect().adjusted(1, 1, -2, -2));
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0, 0, 0, 90));
    p.drawRoundedRect(creditsArea().adjusted(-6, -6, 6, 6), 6, 6);
    drawTitle(p);
    drawCloseButton(p);
    return picture;
}

void AboutPicture::drawTitle(QPainter& p) {
    // A callout, the program's own mark: a text block with an arrow to a point.
    p.setPen(QPen(QColor(0xff, 0xc8, 0x3c), 3));
    p.drawLine(QPoint(30, 22), QPoint(52, 44));
    p.setBrush(QColor(0xff, 0xc8, 0x3c));
    p.drawEllipse(QPoint(52, 44), 4, 4);
    QFont title(QStringLiteral("DejaVu Sans"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    // The title box has the same left edge and width as the credits area.
    p.drawText(QRect(65, 14, 376, 44), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Shotwire"));
}

void AboutPicture::drawCloseButton(QPainter& p) {
    const QRect button = closeButton();
    p.setPen(QPen(QColor(0x9d, 0xbc, 0xe6), 1));
    p.setBrush(QColor(0x2d, 0x55, 0x8f));
    // The half-pixel inset puts the 1-pixel outline on whole pixels, inside the button's
    // rectangle.
    p.drawRoundedRect(QRectF(button).adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPixelSize(12);
    p.setFont(font);
    p.setPen(Qt::white);
    p.drawText(button, Qt::AlignCenter, QStringLiteral("Close"));
}
