/*
 * Paints a fixed, desktop-like busy picture in a borderless window at the top-left of the screen.
 * BusyPicture makes the picture once in the constructor, and each paint event only copies it to
 * the window. BusyPicture layers a gradient, a grid of text panels, noisy rectangular patches and
 * thousands of small dots.
 */
#include "BusyBackdrop.h"

#include <QLinearGradient>
#include <QPainter>
#include <QRandomGenerator>

BusyBackdrop::BusyBackdrop(const QSize& size) : m_picture(BusyPicture(size)) {
    setWindowFlags(Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(0, 0, size.width(), size.height());
}

void BusyBackdrop::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(0, 0, m_picture);
}

QImage BusyBackdrop::BusyPicture(const QSize& size) {
    QImage picture(size, QImage::Format_RGB32);
    // Fixed seed: the same size yields the same picture on every run.
    QRandomGenerator random(20261216);
    QPainter painter(&picture);
    QLinearGradient gradient(0, 0, size.width(), size.height());
    gradient.setColorAt(0, QColor(30, 60, 120));
    gradient.setColorAt(1, QColor(200, 150, 90));
    painter.fillRect(picture.rect(), gradient);
    // Windows of text.
    const int cell = 480;
    for (int y = 0; y < size.height(); y += cell / 2) {
        for (int x = 0; x < size.width(); x += cell) {
            const QRect window(x + 8, y + 8, cell - 16, cell / 2 - 16);
            // The shade alternates on x/cell + y/cell while rows step by cell/2, so two rows share
            // a shade: at x = 0, the rows at y = 0 and 240 get the cream and y = 480 gets white.
            painter.fillRect(window, (x / cell + y / cell) % 2 ? Qt::white : QColor(240, 240, 225));
            painter.setPen(Qt::black);
            painter.setFont(QFont(QStringLiteral("DejaVu Sans"), 9));
            for (int line = 0; line * 14 < window.height() - 14; ++line) {
                painter.drawText(window.x() + 6, window.y() + 14 * (line + 1),
                                 QStringLiteral("%1 The quick brown fox jumps over the lazy dog "
                                                "%2 0123456789 ABCDEFGHIJKLMNOPQRSTUVWXYZ")
                                     .arg(random.bounded(100000))
                                     .arg(line));
            }
        }
    }
    // Photo-like noisy patches.
    for (int patch = 0; patch < 12; ++patch) {
        const int w = size.width() / 8;
        const int h = size.height() / 8;
        // px stays below width - w, so px + x never leaves the row: for a width of 1920, w = 240
        // and px + x reaches at most 1918. The max keeps the bound at least 1.
        const int px = random.bounded(std::max(1, size.width() - w));
        const int py = random.bounded(std::max(1, size.height() - h));
        for (int y = 0; y < h; ++y) {
            auto* row = reinterpret_cast<QRgb*>(picture.scanLine(py + y));
            for (int x = 0; x < w; ++x) {
                const int base = (x * 3 + y * 2 + patch * 40) & 0xFF;
                row[px + x] = qRgb(base ^ static_cast<int>(random.bounded(64)), (base + 80) & 0xFF,
                                   static_cast<int>(random.bounded(256)));
            }
        }
    }
    // Icons and buttons.
    for (int shape = 0; shape < 3000; ++shape) {
        // OR with 0xFF000000 makes every colour fully opaque.
        painter.setBrush(QColor::fromRgb(random.generate() | 0xFF000000));
        painter.setPen(Qt::NoPen);
        painter.drawEllipse(random.bounded(size.width()), random.bounded(size.height()), 12, 12);
    }
    return picture;
}
