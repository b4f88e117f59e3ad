#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>

#include "launcher/HandOver.h"
#include "launcher/InstanceClient.h"

namespace {

// The program proper lives beside this launcher under a name of its own.
std::string programPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof(self) - 1);
    if (n <= 0) {
        return "shotwire-bin";
    }
    std::string path(self, static_cast<std::size_t>(n));
    return path.substr(0, path.rfind('/') + 1) + "shotwire-bin";
}

}  // namespace

int main(int argc, char** argv) {
    if (const auto arguments = HandOver::arguments(argc, argv)) {
        if (InstanceClient::send(InstanceClient::socketPath(), *arguments)) {
            return 0;
        }
    }
    // The same process goes on as the program, so a caller waiting on or signalling this
    // process id reaches the program.
    const std::string program = programPath();
    ::execv(program.c_str(), argv);
    std::fprintf(stderr, "shotwire: cannot start %s: %s\n", program.c_str(), std::strerror(errno));
    return 127;
}
