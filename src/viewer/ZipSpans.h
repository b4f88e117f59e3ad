#pragma once

#include <QList>

#include "viewer/ZipInMemory.h"

// Keeps each entry to bytes of its own. A directory whose records point into the same bytes
// (one local entry named by many records, or an entry's data running into another's header)
// lets a small archive inflate the same large entry over and over; such entries are refused.
class ZipSpans {
  public:
    // Removes every located entry whose span meets another's; how many were removed.
    static qsizetype dropOverlapping(QList<ZipInMemory::Entry>& entries);
};
