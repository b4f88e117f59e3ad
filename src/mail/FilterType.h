#pragma once

#include <cstddef>

#include "mail/GMimeInclude.h"

// What one of our GMime filters does; the GObject type around it is made by FilterType.
struct FilterFunctions {
    // One piece of input; `last` for the piece that completes the stream. The output may be
    // the input itself, the filter's outbuf or a buffer of its own, valid until the next call.
    void (*run)(GMimeFilter* filter, char* in, std::size_t length, bool last, char** out,
                std::size_t* outLength);
    void (*reset)(GMimeFilter* filter);
    GMimeFilter* (*copy)(GMimeFilter* filter);
    // Frees what the instance holds beyond GMime's own (may be null); GMime's part follows.
    void (*finalize)(GMimeFilter* filter);
};

// Registers the GObject type of a GMime filter once per name.
class FilterType {
  public:
    // `functions` must outlive the program (a static).
    static GType registerType(const char* name, std::size_t instanceSize,
                              const FilterFunctions* functions);
};
