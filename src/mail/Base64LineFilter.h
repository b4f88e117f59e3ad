#pragma once

#include "mail/GMimeInclude.h"

// A GMime filter that encodes its input as base64 in lines of 76 characters, each ended by a
// line feed, as RFC 2045 asks. It encodes whole lines from a table, where GMime's own encoder
// goes a byte at a time: attachments are most of every message sent.
class Base64LineFilter {
  public:
    // A new reference the caller owns.
    static GMimeFilter* create();
};
