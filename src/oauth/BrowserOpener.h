#pragma once

#include <QUrl>
#include <functional>

// Opens an address in the desktop's browser; tests put their own in its place.
class BrowserOpener {
  public:
    using Open = std::function<bool(const QUrl& url)>;

    static bool open(const QUrl& url);
    // An empty function restores the desktop's.
    static void replace(Open open);
};
