/*
 * Finds where two texts differ by measuring a common head and a common tail separately, each over
 * at most the shorter length, comparing 32-character blocks with memcmp before single characters.
 */
#include "compose/MemoDiff.h"

#include <algorithm>
#include <cstring>

namespace {

// Compares in blocks first: a keystroke in a long mail text compares about the whole text.
int commonPrefix(const char16_t* a, const char16_t* b, int n) {
    constexpr int kBlock = 32;
    int i = 0;
    while (i + kBlock <= n && std::memcmp(a + i, b + i, kBlock * sizeof(char16_t)) == 0) {
        i += kBlock;
    }
    while (i < n && a[i] == b[i]) {
        ++i;
    }
    return i;
}

// aEnd and bEnd point just past the last characters, and the comparison runs backwards from there.
int commonSuffix(const char16_t* aEnd, const char16_t* bEnd, int n) {
    constexpr int kBlock = 32;
    int i = 0;
    while (i + kBlock <= n &&
           std::memcmp(aEnd - i - kBlock, bEnd - i - kBlock, kBlock * sizeof(char16_t)) == 0) {
        i += kBlock;
    }
    while (i < n && aEnd[-i - 1] == bEnd[-i - 1]) {
        ++i;
    }
    return i;
}

}  // namespace

MemoDiff MemoDiff::between(QStringView before, QStringView after) {
    MemoDiff d;
    d.oldLength = int(before.size());
    d.newLength = int(after.size());
    const int shorter = std::min(d.oldLength, d.newLength);
    // When either text is empty, P stays 1 and tail stays 0; "" to "abc" is an insertion at 1.
    if (shorter == 0) {
        return d;  // P = 1, no tail
    }
    const auto* a = reinterpret_cast<const char16_t*>(before.utf16());
    const auto* b = reinterpret_cast<const char16_t*>(after.utf16());
    // The head length is counted from 0, so one is added: "abc" to "abXc" has a head of 2, so P =
    // 3 and tail = 1.
    d.P = commonPrefix(a, b, shorter) + 1;
    d.tail = commonSuffix(a + d.oldLength, b + d.newLength, shorter);
    return d;
}

// For "aa" to "aaa", P = 3 and tail = 2 overlap; the result is min(2, 2 - 2) = 0.
int MemoDiff::disjointTail() const {
    return std::min(tail, shorterLength() - (P - 1));
}
