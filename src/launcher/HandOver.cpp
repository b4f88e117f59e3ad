/*
 * Turns the command line into a request for the running copy. No argument becomes --show, and one
 * exact grab option is passed on as it is; anything else makes the program start.
 */
#include "launcher/HandOver.h"

#include <array>
#include <string_view>

std::optional<std::vector<std::string>> HandOver::arguments(int argc, const char* const* argv) {
    if (argc <= 1) {
        return std::vector<std::string>{"--show"};
    }
    if (argc != 2) {
        return std::nullopt;
    }
    static constexpr std::array<std::string_view, 4> kGrabs = {"--grab", "--grab=window",
                                                               "--grab=screen", "--grab=region"};
    for (std::string_view grab : kGrabs) {
        if (grab == argv[1]) {
            return std::vector<std::string>{std::string(grab)};
        }
    }
    return std::nullopt;
}
