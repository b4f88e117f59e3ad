/*
 * Wraps the builder in an engine that the returned QIcon takes over.
 */
#include "util/DeferredIcon.h"

#include "util/DeferredIconEngine.h"

namespace DeferredIcon {

QIcon make(std::function<QIcon()> build) {
    return QIcon(new DeferredIconEngine(std::move(build)));
}

}  // namespace DeferredIcon
