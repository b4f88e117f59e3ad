#pragma once

#include "mail/GMimeInclude.h"

#include <cstddef>

// A GMime filter that passes its input on unchanged, gathered into blocks of at least the
// given size (the rest at completion). GMime writes a few kilobytes at a time; behind a pipe,
// each write woke the thread that reads it, so a megabyte cost hundreds of wake-ups.
class WriteBlockFilter {
  public:
    // A new reference the caller owns.
    static GMimeFilter* create(std::size_t blockBytes);
};
