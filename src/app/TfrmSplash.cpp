#include "app/TfrmSplash.h"

#include <QApplication>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>

#include "app/Glyphs.h"

TfrmSplash::TfrmSplash(QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmSplash"));
    // Past the window manager on X11: a managed window is painted only once the manager has
    // mapped it, mostly after the start has locked the splash, so it stayed blank; and the
    // manager's work on it held up the tray's docking of the icon shown just before.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) {
        setWindowFlag(Qt::X11BypassWindowManagerHint);
    }
    setFixedSize(500, 304);
    if (const QScreen* screen = QApplication::primaryScreen()) {
        move(screen->geometry().center() - rect().center());
    }
}

void TfrmSplash::showAndLock() {
    show();
    // Showing an unmanaged window usually paints it already; a second paint costs a few ms.
    if (!m_painted) {
        repaint();
    }
    QApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setUpdatesEnabled(false);
}

void TfrmSplash::paintEvent(QPaintEvent*) {
    m_painted = true;
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient g(0, 0, 0, height());
    g.setColorAt(0, QColor(24, 70, 120));
    g.setColorAt(1, QColor(8, 30, 60));
    p.fillRect(rect(), g);
    Glyphs::appIcon().paint(&p, QRect(40, 100, 64, 64));
    QFont title = font();
    title.setPixelSize(44);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(QRect(120, 96, 360, 72), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Shotwire"));
    QFont small = font();
    small.setPixelSize(13);
    p.setFont(small);
    p.setPen(QColor(200, 215, 235));
    p.drawText(QRect(120, 166, 360, 24), Qt::AlignLeft,
               QStringLiteral("Grab, mark up and mail your screen"));
    p.drawText(QRect(0, 0, width() - 16, height() - 12), Qt::AlignRight | Qt::AlignBottom,
               QStringLiteral("v.1.0"));
}
