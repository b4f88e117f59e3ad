/*
 * Opens addresses through a function kept in one static, or through the desktop's browser while
 * that function is empty.
 */
#include "oauth/BrowserOpener.h"

#include <QDesktopServices>

namespace {

BrowserOpener::Open& current() {
    static BrowserOpener::Open open;
    return open;
}

}  // namespace

bool BrowserOpener::open(const QUrl& url) {
    return current() ? current()(url) : QDesktopServices::openUrl(url);
}

void BrowserOpener::replace(Open open) {
    current() = std::move(open);
}
