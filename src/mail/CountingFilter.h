#pragma once

#include "mail/GMimeInclude.h"

#include "mail/EncoderCounters.h"

// A GMime filter that passes bytes through unchanged and counts them for one attachment, so
// that progress follows the encoder as it reads the file.
class CountingFilter {
  public:
    // A new reference the caller owns.
    static GMimeFilter* create(EncoderCounters* counters, int attachment);
};
