#pragma once

#include <string>
#include <vector>

// The client side of the running copy's socket, without Qt: a grab bound to a desktop key
// starts this small program, and loading the whole toolkit only to pass two words on would
// cost several times the grab itself.
class InstanceClient {
  public:
    // The running copy's socket in $XDG_RUNTIME_DIR, or "" when that folder is not there
    // (the program then finds its socket in its private temporary folder itself).
    static std::string socketPath();

    // The request as the running copy reads it: a QDataStream QStringList (big-endian 32-bit
    // count, then per string a 32-bit byte length and UTF-16 big-endian code units).
    // Arguments must be ASCII.
    static std::string encode(const std::vector<std::string>& arguments);

    // True when a running copy accepted the request; false when none listens or the request
    // could not be written, so the program must start.
    static bool send(const std::string& socketPath, const std::vector<std::string>& arguments,
                     int timeoutMs = 1000);
    // The same for a request already encoded (the program encodes any text with Qt).
    static bool sendEncoded(const std::string& socketPath, const std::string& request,
                            int timeoutMs = 1000);
};
