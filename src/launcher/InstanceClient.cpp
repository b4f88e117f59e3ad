#include "launcher/InstanceClient.h"

#include <sys/stat.h>

#include <cstdint>
#include <cstdlib>

#include "launcher/LocalSocket.h"

namespace {

void appendBigEndian(std::string& out, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8) {
        out.push_back(static_cast<char>((value >> shift) & 0xFFu));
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
    return sendEncoded(socketPath, encode(arguments), timeoutMs);
}

bool InstanceClient::sendEncoded(const std::string& socketPath, const std::string& request,
                                 int timeoutMs) {
    if (socketPath.empty()) {
        return false;
    }
    // Connecting and writing share one deadline; the answer has a full one of its own.
    const auto deadline = LocalSocket::Clock::now() + std::chrono::milliseconds(timeoutMs);
    LocalSocket socket;
    if (!socket.connectTo(socketPath, deadline) || !socket.writeAll(request, deadline)) {
        return false;
    }
    // The running copy answers with one byte once it has taken the request; a copy too busy
    // to answer in time has it all the same.
    socket.awaitByte(LocalSocket::Clock::now() + std::chrono::milliseconds(timeoutMs));
    return true;
}
