/*
 * Plays KWin's ScreenShot2 service on a test bus, as a virtual object at its path. Each
 * CaptureActiveWindow call has its options recorded. Then, as `answer` says, the object either
 * replies with `results` and writes `pixels` into the caller's descriptor, or sends an error, or
 * keeps the call and the descriptor open. Descriptors kept open stay so until the object is
 * destroyed.
 */
#include "ScriptedKWinScreenShot.h"

#include <unistd.h>

#include <QDBusArgument>
#include <QDBusMessage>
#include <QDBusUnixFileDescriptor>

ScriptedKWinScreenShot::ScriptedKWinScreenShot(QDBusConnection bus) : m_bus(std::move(bus)) {
    // The object is registered only if the name was taken first. registered() is true only when
    // both steps succeed.
    m_registered = m_bus.registerService(QStringLiteral("org.kde.KWin.ScreenShot2")) &&
                   m_bus.registerVirtualObject(QStringLiteral("/org/kde/KWin/ScreenShot2"), this);
}

// Until now the caller's pipe has no end, so a reader waiting on it keeps waiting for as long as
// this object lives.
ScriptedKWinScreenShot::~ScriptedKWinScreenShot() {
    for (int fd : m_held) {
        ::close(fd);
    }
}

QString ScriptedKWinScreenShot::introspect(const QString&) const {
    return QString();
}

bool ScriptedKWinScreenShot::handleMessage(const QDBusMessage& message, const QDBusConnection&) {
    if (message.interface() != QLatin1String("org.kde.KWin.ScreenShot2") ||
        message.member() != QLatin1String("CaptureActiveWindow")) {
        return false;
    }
    calls << qdbus_cast<QVariantMap>(message.arguments().value(0));
    // dup gives a descriptor of our own, because the QDBusUnixFileDescriptor closes its copy once
    // it goes.
    const int fd = ::dup(
        qvariant_cast<QDBusUnixFileDescriptor>(message.arguments().value(1)).fileDescriptor());
    switch (answer) {
        case Answer::Never:
            m_held << fd;  // neither a reply nor the pipe's end
            // A delayed reply stops Qt from answering on its own, so the call stays pending.
            message.setDelayedReply(true);
            return true;
        case Answer::Refuse:
            ::close(fd);
            m_bus.send(message.createErrorReply(
                QStringLiteral("org.kde.KWin.ScreenShot2.Error.NoAuthorized"),
                QStringLiteral("The process is not authorized to take a screenshot")));
            return true;
        case Answer::Picture:
            break;
    }
    // The reply goes out before the pixels. The pixels are small enough for the pipe's buffer, so
    // writing them does not wait for a reader.
    m_bus.send(message.createReply(results));
    // Loops over partial writes, and gives up on an error or a zero-byte write.
    for (qsizetype done = 0; done < pixels.size();) {
        const ssize_t wrote = ::write(fd, pixels.constData() + done, size_t(pixels.size() - done));
        if (wrote <= 0) {
            break;
        }
        done += wrote;
    }
    ::close(fd);
    return true;
}
