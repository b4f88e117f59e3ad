/*
 * Takes the focused window's picture from KWin over D-Bus in one asynchronous round trip. request
 * opens a pipe and hands its write end to CaptureActiveWindow, then waits for two events in either
 * order: the call's reply, which describes the pixels, and the end of the pipe. replied and
 * readPipe each record their half and call tryFinish, which decodes only once both have arrived.
 * Every path, whether timer, error or success, ends in finish, which stops the timer, closes the
 * pipe, drops the pending call and calls the stored callback.
 */
#include "capture/wayland/KWinActiveWindow.h"

#include <fcntl.h>
#include <unistd.h>

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusUnixFileDescriptor>
#include <QSocketNotifier>
#include <cerrno>

const QString KWinActiveWindow::Service = QStringLiteral("org.kde.KWin.ScreenShot2");
const QString KWinActiveWindow::Path = QStringLiteral("/org/kde/KWin/ScreenShot2");
const QString KWinActiveWindow::Interface = QStringLiteral("org.kde.KWin.ScreenShot2");

namespace {

QString secondsText(int ms) {
    // Rounds up with a floor of one: 10000 ms reads "10 seconds", 1500 ms "2 seconds" and 0 ms "1
    // second".
    const int seconds = qMax(1, (ms + 999) / 1000);
    return QStringLiteral("%1 %2").arg(seconds).arg(seconds == 1 ? QStringLiteral("second")
                                                                 : QStringLiteral("seconds"));
}

// Bytes per pixel of the formats KWin writes; 0 for one this program does not read.
int bytesPerPixel(int format) {
    // The pipe carries no row layout of its own, so the byte count per pixel is what lets decode
    // check the stride and the size; formats left out are refused rather than guessed.
    switch (static_cast<QImage::Format>(format)) {
        case QImage::Format_RGB32:
        case QImage::Format_ARGB32:
        case QImage::Format_ARGB32_Premultiplied:
        case QImage::Format_RGBX8888:
        case QImage::Format_RGBA8888:
        case QImage::Format_RGBA8888_Premultiplied:
        case QImage::Format_BGR30:
        case QImage::Format_A2BGR30_Premultiplied:
        case QImage::Format_RGB30:
        case QImage::Format_A2RGB30_Premultiplied:
            return 4;
        case QImage::Format_RGBX64:
        case QImage::Format_RGBA64:
        case QImage::Format_RGBA64_Premultiplied:
            return 8;
        default:
            return 0;
    }
}

}  // namespace

KWinActiveWindow::KWinActiveWindow(QDBusConnection bus, QObject* parent)
    : QObject(parent), m_bus(std::move(bus)) {
    // A single shot for the whole request. Its timeout fails the grab, and replied also reuses it
    // to report a call that timed out.
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        fail(QStringLiteral("KWin's screenshot service did not send the window's picture "
                            "within %1; no picture was taken.")
                 .arg(secondsText(m_timeoutMs)));
    });
}

KWinActiveWindow::~KWinActiveWindow() {
    closePipe();
}

void KWinActiveWindow::request(Done done) {
    // A second request while one waits gets its own queued failure; the waiting grab and its
    // callback are left as they are.
    if (m_done) {
        QMetaObject::invokeMethod(
            this,
            [done] {
                done(Outcome::Failed, QImage(),
                     QStringLiteral("A window grab is already waiting for the desktop."));
            },
            Qt::QueuedConnection);
        return;
    }
    // Reset so that nothing from an earlier grab is taken for this one's reply or pixels.
    m_done = std::move(done);
    m_pixels.clear();
    m_results.clear();
    m_replied = false;
    m_ended = false;
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        const QString why = QString::fromLocal8Bit(strerror(errno));
        // Queued so that the callback never runs before request returns; m_done is already set, so
        // fail reaches it.
        QMetaObject::invokeMethod(
            this,
            [this, why] {
                fail(QStringLiteral("No pipe could be made for the window's picture: %1").arg(why));
            },
            Qt::QueuedConnection);
        return;
    }
    // Only our end reads without waiting; KWin's end keeps the flags it expects.
    ::fcntl(fds[0], F_SETFL, ::fcntl(fds[0], F_GETFL) | O_NONBLOCK);
    m_readFd = fds[0];
    // Parented to this object and removed by closePipe; it fires whenever the pipe has data or has
    // ended.
    m_notifier = new QSocketNotifier(m_readFd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &KWinActiveWindow::readPipe);
    {
        QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                           QStringLiteral("CaptureActiveWindow"));
        call << QVariantMap{{QStringLiteral("include-decoration"), true},
                            {QStringLiteral("include-shadow"), false},
                            {QStringLiteral("include-cursor"), false},
                            {QStringLiteral("native-resolution"), true}}
             << QVariant::fromValue(QDBusUnixFileDescriptor(fds[1]));
        // The same bound is given to the D-Bus call and to the timer, so a reply that never comes
        // ends as a timeout.
        m_call = new QDBusPendingCallWatcher(m_bus.asyncCall(call, m_timeoutMs), this);
    }
    // The message holds a copy of the write end; ours goes, so the end of KWin's writing
    // shows as the end of the pipe once the call is over.
    ::close(fds[1]);
    connect(m_call, &QDBusPendingCallWatcher::finished, this, &KWinActiveWindow::replied);
    m_timer.start(m_timeoutMs);
}

void KWinActiveWindow::replied(QDBusPendingCallWatcher* call) {
    // Cleared so that finish does not schedule the watcher's deletion a second time; it is deleted
    // later because its finished signal is running now.
    const QDBusPendingReply<QVariantMap> reply = *call;
    m_call = nullptr;
    call->deleteLater();
    if (!m_done) {
        return;
    }
    if (reply.isError()) {
        if (reply.error().type() == QDBusError::NoReply ||
            reply.error().type() == QDBusError::Timeout) {
            m_timer.stop();
            // Restarting at zero sends the failure through the timer's handler, so the user sees
            // the same message as for the timer's own bound.
            m_timer.start(0);  // the bound has passed: say so
            return;
        }
        // No such service, not allowed for this program, or any refusal: the user picks.
        finish(Outcome::Unavailable, QImage(), reply.error().message());
        return;
    }
    // The pixels may still be arriving; tryFinish also waits for the pipe's end.
    m_results = reply.value();
    m_replied = true;
    tryFinish();
}

void KWinActiveWindow::readPipe() {
    char buffer[65536];
    for (;;) {
        const ssize_t got = ::read(m_readFd, buffer, sizeof buffer);
        if (got > 0) {
            // Checked before appending, so the buffer never grows past MaxBytes (512 MiB).
            if (m_pixels.size() + got > MaxBytes) {
                fail(QStringLiteral("KWin's screenshot service sent more than %1 MB for one "
                                    "window; the picture was not taken.")
                         .arg(MaxBytes >> 20));
                return;
            }
            m_pixels.append(buffer, got);
            continue;
        }
        // Zero bytes means every write end is closed, KWin's included, so the picture is complete.
        if (got == 0) {
            m_ended = true;
            m_notifier->setEnabled(false);
            tryFinish();
            return;
        }
        if (errno == EINTR) {
            continue;
        }
        // EAGAIN only means the pipe is empty for now; the notifier calls again when more data
        // arrives.
        if (errno != EAGAIN && errno != EWOULDBLOCK) {
            fail(QStringLiteral("The window's picture could not be read from KWin: %1")
                     .arg(QString::fromLocal8Bit(strerror(errno))));
        }
        return;
    }
}

void KWinActiveWindow::tryFinish() {
    // The reply and the pipe's end can come in either order; whichever comes second triggers the
    // decode.
    if (!m_replied || !m_ended) {
        return;
    }
    QString failure;
    const QImage picture = decode(m_results, m_pixels, failure);
    if (picture.isNull()) {
        fail(QStringLiteral("KWin's screenshot service sent a window picture that cannot be "
                            "read (%1); no picture was taken.")
                 .arg(failure));
        return;
    }
    finish(Outcome::Picture, picture, QString());
}

QImage KWinActiveWindow::decode(const QVariantMap& results, const QByteArray& pixels,
                                QString& failure) {
    const QString type = results.value(QStringLiteral("type")).toString();
    if (type != QLatin1String("raw")) {
        failure = QStringLiteral("an image of type \"%1\"").arg(type.left(40));
        return QImage();
    }
    const qint64 width = results.value(QStringLiteral("width")).toLongLong();
    const qint64 height = results.value(QStringLiteral("height")).toLongLong();
    const qint64 stride = results.value(QStringLiteral("stride")).toLongLong();
    const int format = results.value(QStringLiteral("format")).toInt();
    const int depth = bytesPerPixel(format);
    if (depth == 0) {
        failure = QStringLiteral("pixel format %1").arg(format);
        return QImage();
    }
    // Example: a width of 100 in RGB32 (4 bytes per pixel) allows a stride from 400 to 4496 bytes.
    // With a height of 50 and a stride of 400, pixels must then hold at least 20000 bytes, and any
    // bytes beyond that are ignored.
    if (width <= 0 || height <= 0 || width > 32767 || height > 32767 || stride < width * depth ||
        stride > width * depth + 4096) {
        failure =
            QStringLiteral("%1 x %2 pixels in rows of %3 bytes").arg(width).arg(height).arg(stride);
        return QImage();
    }
    if (pixels.size() < stride * height) {
        failure = QStringLiteral("%1 bytes where %2 x %3 pixels need %4")
                      .arg(pixels.size())
                      .arg(width)
                      .arg(height)
                      .arg(stride * height);
        return QImage();
    }
    const QImage view(reinterpret_cast<const uchar*>(pixels.constData()), int(width), int(height),
                      qsizetype(stride), static_cast<QImage::Format>(format));
    // A picture of its own, on the format every other grab gives.
    return view.convertToFormat(QImage::Format_RGB32);
}

void KWinActiveWindow::finish(Outcome outcome, const QImage& picture, const QString& failure) {
    // The timer stops and the pipe closes first, so no late timeout or read can call finish again
    // for this grab.
    m_timer.stop();
    closePipe();
    if (m_call) {
        m_call->deleteLater();
        m_call = nullptr;
    }
    // m_done is emptied before the call, so a callback that starts a new request is accepted, and
    // a second finish finds nothing to call.
    if (Done done = std::exchange(m_done, nullptr)) {
        done(outcome, picture, failure);
    }
}

void KWinActiveWindow::closePipe() {
    // The notifier may be the one whose signal runs now.
    if (m_notifier) {
        m_notifier->setEnabled(false);
        m_notifier->deleteLater();
        m_notifier = nullptr;
    }
    if (m_readFd >= 0) {
        ::close(m_readFd);
        m_readFd = -1;
    }
}
