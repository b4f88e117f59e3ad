#pragma once

#include <functional>

// Runs a command and turns an unexpected failure into the standard error box, the way the
// application's own error handler would, so an exception never crosses the event loop.
// Returns false when the command failed.
bool RunGuarded(const std::function<void()>& command);
