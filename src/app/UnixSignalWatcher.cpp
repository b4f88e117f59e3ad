/*
 * Routes SIGTERM and SIGINT through a socket pair. The handler writes the signal number as one
 * byte into s_fds[0], and a QSocketNotifier on s_fds[1] wakes the main loop, which reads the bytes
 * and emits terminationRequested. The pair and the handlers belong to the whole process and are
 * set up by installHandlers(). The watcher only listens; its destructor restores default handling
 * and closes both ends.
 */
#include "app/UnixSignalWatcher.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>
#include <csignal>

int UnixSignalWatcher::s_fds[2] = {-1, -1};

bool UnixSignalWatcher::installHandlers() {
    // An open socket means the handlers are already in place, so a second call changes nothing.
    if (s_fds[0] >= 0) {
        return true;
    }
    if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, s_fds) != 0) {
        return false;
    }
    ::fcntl(s_fds[0], F_SETFL, O_NONBLOCK);
    ::fcntl(s_fds[1], F_SETFL, O_NONBLOCK);
    struct sigaction action {};
    action.sa_handler = &UnixSignalWatcher::handler;
    sigemptyset(&action.sa_mask);
    // SA_RESTART lets system calls cut short by the signal resume instead of failing.
    action.sa_flags = SA_RESTART;
    ::sigaction(SIGTERM, &action, nullptr);
    ::sigaction(SIGINT, &action, nullptr);
    return true;
}

UnixSignalWatcher::UnixSignalWatcher(QObject* parent) : QObject(parent) {
    if (!installHandlers()) {
        return;
    }
    m_notifier = new QSocketNotifier(s_fds[1], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &UnixSignalWatcher::readSignal);
    // A signal caught before the notifier existed is already waiting in the pipe; the notifier
    // reports it once the event loop runs.
}

UnixSignalWatcher::~UnixSignalWatcher() {
    ::signal(SIGTERM, SIG_DFL);
    ::signal(SIGINT, SIG_DFL);
    for (int& fd : s_fds) {
        if (fd >= 0) {
            ::close(fd);
            // With the descriptors reset to -1, a later installHandlers() call opens a fresh pair.
            fd = -1;
        }
    }
}

void UnixSignalWatcher::handler(int signalNumber) {
    const char byte = static_cast<char>(signalNumber);
    // Only async-signal-safe calls here; the main loop does the rest.
    [[maybe_unused]] const ssize_t written = ::write(s_fds[0], &byte, 1);
}

void UnixSignalWatcher::readSignal() {
    char byte = 0;
    // The socket is non-blocking, so this drains every byte queued since the last wake-up and
    // stops once it is empty; each byte gives one emission.
    while (::read(s_fds[1], &byte, 1) == 1) {
        emit terminationRequested(static_cast<int>(byte));
    }
}
