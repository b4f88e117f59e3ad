#include "launcher/InstanceClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
    }
}

class Socket {
  public:
    Socket() : m_fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0)) {}
    ~Socket() {
        if (m_fd >= 0) {
            ::close(m_fd);
        }
    }
    Socket(const Socket&) = delete;
    Socket& operator=(const Socket&) = delete;
    int fd() const { return m_fd; }

  private:
    int m_fd;
};

bool connectTo(int fd, const std::string& path) {
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof(address.sun_path)) {
        return false;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    int result;
    do {
        result = ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof(address));
    } while (result != 0 && errno == EINTR);
    return result == 0;
}

bool writeAll(int fd, const std::string& bytes) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL: a copy that closes on us must not end this process with SIGPIPE.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

void awaitAnswer(int fd, int timeoutMs) {
    pollfd watch{fd, POLLIN, 0};
    if (::poll(&watch, 1, timeoutMs) > 0) {
        char answer;
        [[maybe_unused]] const ssize_t n = ::read(fd, &answer, 1);
    }
}

}  // namespace

std::string InstanceClient::socketPath() {
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    struct stat info {};
    if (!runtime || !*runtime || ::stat(runtime, &info) != 0 || !S_ISDIR(info.st_mode)) {
        return {};
    }
    std::string path(runtime);
    if (path.back() != '/') {
        path += '/';
    }
    return path + "shotwire.sock";
}

std::string InstanceClient::encode(const std::vector<std::string>& arguments) {
    std::string out;
    appendBigEndian(out, static_cast<std::uint32_t>(arguments.size()));
    for (const std::string& argument : arguments) {
        appendBigEndian(out, static_cast<std::uint32_t>(argument.size() * 2));
        for (char c : argument) {
            out.push_back('\0');
            out.push_back(c);
        }
    }
    return out;
}

bool InstanceClient::send(const std::string& socketPath, const std::vector<std::string>& arguments,
                          int timeoutMs) {
    if (socketPath.empty()) {
        return false;
    }
    Socket socket;
    if (socket.fd() < 0 || !connectTo(socket.fd(), socketPath)) {
        return false;
    }
    if (!writeAll(socket.fd(), encode(arguments))) {
        return false;
    }
    // The running copy answers with one byte once it has taken the request; a copy too busy
    // to answer in time has it all the same.
    awaitAnswer(socket.fd(), timeoutMs);
    return true;
}
