#pragma once
#include <cstdio>
#include <cstdlib>

// A broken invariant is a finding: libFuzzer and the replay both stop on an abort.
inline void fuzzRequire(bool holds, const char* what) {
    if (!holds) {
        std::fprintf(stderr, "invariant broken: %s\n", what);
        std::abort();
    }
}
