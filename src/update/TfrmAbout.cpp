/*
 * Shows the picture from AboutPicture as a borderless window, with the credits widget placed over
 * its credits area. The credits start on the first activation. close(), reached through Esc, a
 * click on the close button or a later loss of activation, deletes the window.
 */
#include "update/TfrmAbout.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

#include "update/AboutPicture.h"
#include "update/ScrollingCredits.h"

TfrmAbout::TfrmAbout(QWidget* owner)
    : QWidget(owner, Qt::Window | Qt::FramelessWindowHint),
      m_picture(AboutPicture::draw()),
      m_credits(new ScrollingCredits(this)) {
    setObjectName(QStringLiteral("frmAbout"));
    setWindowTitle(QStringLiteral("About Shotwire"));
    setAccessibleName(QStringLiteral("About Shotwire"));
    // A closed window is therefore gone, so callers must not keep the pointer.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(AboutPicture::size());
    setFocusPolicy(Qt::StrongFocus);
    m_credits->setGeometry(AboutPicture::creditsArea());
    centreOnScreen();
}

bool TfrmAbout::isCloseArea(const QPoint& point) {
    return AboutPicture::closeButton().contains(point);
}

void TfrmAbout::centreOnScreen() {
    // Uses the owner's screen when there is one; when no screen is found, the window stays where
    // it was placed.
    QScreen* screen = parentWidget() ? parentWidget()->screen() : QGuiApplication::primaryScreen();
    if (screen) {
        QRect frame(QPoint(), size());
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
}

void TfrmAbout::paintEvent(QPaintEvent*) {
    QPainter(this).drawPixmap(0, 0, m_picture);
}

void TfrmAbout::keyReleaseEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        close();
        return;
    }
    QWidget::keyReleaseEvent(event);
}

void TfrmAbout::mouseReleaseEvent(QMouseEvent* event) {
    if (isCloseArea(event->position().toPoint())) {
        close();
    }
}

void TfrmAbout::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    if (event->type() != QEvent::ActivationChange) {
        return;
    }
    if (isActiveWindow()) {
        // The flag stops a deactivation that comes before the first activation from closing the
        // window.
        m_wasActive = true;
        m_credits->start();
    } else if (m_wasActive) {
        close();
    }
}

void TfrmAbout::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    raise();
    activateWindow();
}
