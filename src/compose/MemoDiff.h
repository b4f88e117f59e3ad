#pragma once

#include <QStringView>

// Where two versions of the mail text differ: the first differing position and the length of
// the common tail. Both are measured independently, each scanning no further than the shorter
// text, so for an ambiguous insertion (typing a character that repeats its neighbours) the tail
// may reach back past the head. The legend relies on that overlap to tell a line break typed in
// front of a descriptor from one typed inside it.
class MemoDiff {
  public:
    static MemoDiff between(QStringView before, QStringView after);

    int oldLength = 0;
    int newLength = 0;
    int P = 1;     // first differing position, counted from 1; shorter length + 1 when none
    int tail = 0;  // number of equal characters at the ends

    bool identical() const { return oldLength == newLength && P > oldLength; }
    int shorterLength() const { return oldLength < newLength ? oldLength : newLength; }
    int longerLength() const { return oldLength < newLength ? newLength : oldLength; }
    // Position in the old text where the unchanged tail begins.
    int X() const { return oldLength - tail + 1; }
    // True when characters were only added or only removed, nothing replaced.
    bool pure() const { return P - 1 + tail >= shorterLength(); }
    // The tail cut back so that it does not reach into the head.
    int disjointTail() const;
};
