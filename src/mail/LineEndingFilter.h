#pragma once

#include "mail/GMimeInclude.h"

// A GMime filter that ends every line in CR LF (a line feed alone gets its carriage return)
// and, for the DATA phase of SMTP, doubles a dot that begins a line (RFC 5321 4.5.2). One
// pass that copies whole lines, in place of GMime's two filters that go byte by byte.
class LineEndingFilter {
  public:
    enum class Dots { Kept, Stuffed };
    // A new reference the caller owns.
    static GMimeFilter* create(Dots dots);
};
