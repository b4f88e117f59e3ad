#pragma once

class QUrl;

// Hands a file, web address or "mailto:" link to the program the desktop has for it.
// Whether one was found is not reported.
class UrlOpener {
  public:
    virtual ~UrlOpener() = default;
    virtual void open(const QUrl& url) = 0;
};
