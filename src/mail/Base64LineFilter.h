#pragma once

#include "mail/GMimeInclude.h"

// A GMime filter that encodes its input as base64 in lines of 76 characters, each ended by a
// line feed, as RFC 2045 asks. It is about as fast as GMime's own encoder; it exists so that
// an attachment reaches GMime already encoded, which GMime then copies without its slow
// newline pass (see MimeWriter).
class Base64LineFilter {
  public:
    // A new reference the caller owns.
    static GMimeFilter* create();
};
