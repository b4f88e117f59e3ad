/*
 * Declares the UrlOpener that hands URLs to the desktop.
 */
#pragma once

#include "update/UrlOpener.h"

// UrlOpener through QDesktopServices.
class DesktopUrlOpener : public UrlOpener {
  public:
    void open(const QUrl& url) override;
};
