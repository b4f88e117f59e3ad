#pragma once

#include <optional>
#include <string>
#include <vector>

// Decides, before any large library is loaded, whether a start only passes a request on to
// the running copy: no arguments (show the window) or one grab option, as a desktop shortcut
// sends them. Everything else (help, version, mistakes, several options) is left to the
// program itself, which parses the whole command line.
class HandOver {
  public:
    // The arguments to hand to the running copy, or nothing when the program must start.
    static std::optional<std::vector<std::string>> arguments(int argc, const char* const* argv);
};
