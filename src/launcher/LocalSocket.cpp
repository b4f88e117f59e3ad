/*
 * Wraps one non-blocking Unix stream socket so that connecting, writing and reading each end by a
 * caller's deadline. Every wait goes through waitFor, which polls with the milliseconds left and
 * restarts after a signal. InstanceClient calls connectTo, writeAll and awaitByte in that order on
 * one object, and the descriptor is closed with it.
 */
#include "launcher/LocalSocket.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <thread>

namespace {

// Rounds down to whole milliseconds and clamps a passed deadline to 0, so poll() returns at once
// rather than getting a negative timeout, which would mean waiting for ever.
int millisecondsUntil(LocalSocket::Clock::time_point deadline) {
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - LocalSocket::Clock::now());
    return left.count() > 0 ? static_cast<int>(left.count()) : 0;
}

}  // namespace

// The socket is non-blocking from the start, so connect() and send() answer EINPROGRESS or EAGAIN
// instead of waiting. A failed socket() leaves m_fd negative, which connectTo checks.
LocalSocket::LocalSocket()
    : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0)) {}

LocalSocket::~LocalSocket() {
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool LocalSocket::waitFor(short events, Clock::time_point deadline) {
    for (;;) {
        pollfd watch{m_fd, events, 0};
        const int ready = ::poll(&watch, 1, millisecondsUntil(deadline));
        if (ready > 0) {
            return true;
        }
        if (ready == 0 || errno != EINTR) {
            return false;
        }
    }
}

bool LocalSocket::connectTo(const std::string& path, Clock::time_point deadline) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    // sun_path needs room for the terminating zero, so a path as long as sun_path is refused
    // rather than cut short.
    if (m_fd < 0 || path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    for (;;) {
        if (::connect(m_fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address)) == 0) {
            return true;
        }
        if (errno == EINTR) {
            continue;
        }
        // The connection completes in the background: writability says it ended, and SO_ERROR
        // tells whether it succeeded.
        if (errno == EINPROGRESS) {
            int error = 0;
            socklen_t size = sizeof(error);
            return waitFor(POLLOUT, deadline) &&
                   ::getsockopt(m_fd, SOL_SOCKET, SO_ERROR, &error, &size) == 0 && error == 0;
        }
        // Linux answers a full listen queue with EAGAIN, and poll() cannot wait for room in
        // it: try again shortly until the deadline.
        if (errno != EAGAIN || Clock::now() >= deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
}

bool LocalSocket::writeAll(const std::string& bytes, Clock::time_point deadline) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a copy that closes on us must not end this process with SIGPIPE.
        const ssize_t n = ::send(m_fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n > 0) {
            done += static_cast<std::size_t>(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            if (!waitFor(POLLOUT, deadline)) {
                return false;
            }
        } else {
            return false;
        }
    }
    return true;
}

bool LocalSocket::awaitByte(Clock::time_point deadline) {
    if (!waitFor(POLLIN, deadline)) {
        return false;
    }
    char answer;
    return ::read(m_fd, &answer, 1) == 1;
}
