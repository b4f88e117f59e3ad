#include "DiskWaits.h"

#include <atomic>

#include <dlfcn.h>
#include <unistd.h>

namespace {

std::atomic<int> g_waits{0};

using SyncCall = int (*)(int);

SyncCall Next(const char* name) {
    return reinterpret_cast<SyncCall>(::dlsym(RTLD_NEXT, name));
}

}  // namespace

int DiskWaits::count() {
    return g_waits.load();
}

// The program's own definitions come first for every library loaded with it, Qt included.
extern "C" int fsync(int fd) {
    static const SyncCall next = Next("fsync");
    ++g_waits;
    return next(fd);
}

extern "C" int fdatasync(int fd) {
    static const SyncCall next = Next("fdatasync");
    ++g_waits;
    return next(fd);
}
