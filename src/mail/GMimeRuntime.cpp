/*
 * std::call_once runs g_mime_init exactly once, even when threads race.
 */
#include "mail/GMimeRuntime.h"

#include "mail/GMimeInclude.h"

#include <mutex>

void GMimeRuntime::ensureStarted() {
    static std::once_flag started;
    std::call_once(started, [] { g_mime_init(); });
}
