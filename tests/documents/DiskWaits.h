#pragma once

// Counts every fsync and fdatasync the process makes, whoever makes them (our code or a
// library under it), by standing in for the C library's two calls; each still reaches the
// disk. What a test compares: the count before and after a write.
class DiskWaits {
  public:
    static int count();
};
