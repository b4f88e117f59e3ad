#pragma once

#include <QString>

// What a start after an update learns from the restart that brought it: set when the new
// program could not start and this, the kept one, was put back in its place.
class UpdateOutcome {
  public:
    static constexpr const char* kFailedVariable = "SHOTWIRE_UPDATE_FAILED";

    // The message for the user when this start follows a failed update, else empty. The mark
    // is taken away, so the programs this one starts do not repeat it.
    static QString takeFailure();
};
