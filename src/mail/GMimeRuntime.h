#pragma once

// GMime keeps global tables (charsets, parser defaults) that must be set up once per process
// before any GMime call, from whichever thread comes first.
class GMimeRuntime {
  public:
    static void ensureStarted();
};
