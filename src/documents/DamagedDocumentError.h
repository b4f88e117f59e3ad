#pragma once

#include "util/ShotwireError.h"

// A document whose bytes do not describe a picture with its comments: a length that runs past
// the end, a negative count, a picture that does not decode.
class DamagedDocumentError : public ShotwireError {
  public:
    using ShotwireError::ShotwireError;
};
