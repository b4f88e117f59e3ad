#pragma once

#include <QIcon>
#include <functional>

// An icon that is looked up or parsed only when something first draws or measures it. Theme
// lookups and SVG parsing of every menu and toolbar picture took about a third of the start,
// for windows that stay hidden in the tray until the user opens them.
namespace DeferredIcon {

// `build` runs once, on the first use of the icon (or of any copy of it). It must not
// depend on an object that may be gone by then.
QIcon make(std::function<QIcon()> build);

}  // namespace DeferredIcon
