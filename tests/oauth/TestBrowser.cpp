/*
 * Stands in for the desktop browser. The constructor replaces BrowserOpener's hook with a lambda
 * that records the URL and, unless idle, fetches it, possibly altered by tamper. The first hop
 * goes to the authorization server. Its Location header is followed once more, as the loopback
 * hop, and that reply's body becomes page.
 */
#include "TestBrowser.h"

#include <QNetworkReply>

#include "oauth/BrowserOpener.h"

TestBrowser::TestBrowser() {
    // The lambda captures this, which is why the destructor resets the hook to nullptr.
    BrowserOpener::replace([this](const QUrl& url) {
        ++opened;
        authorizeUrl = url;
        if (!idle)
            follow(tamper ? tamper(url) : url, false);
        // It reports the open as done even while idle, so the sign-in goes on waiting.
        return true;
    });
}

TestBrowser::~TestBrowser() {
    BrowserOpener::replace(nullptr);
}

void TestBrowser::follow(const QUrl& url, bool toLoopback) {
    QNetworkRequest request(url);
    // Redirects are handled by hand so that the Location header can be read and the second hop
    // marked as the loopback one.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::ManualRedirectPolicy);
    QNetworkReply* reply = m_network.get(request);
    QObject::connect(reply, &QNetworkReply::finished, reply, [this, reply, toLoopback] {
        reply->deleteLater();
        if (toLoopback) {
            page = QString::fromUtf8(reply->readAll());
            pageShown = true;
            return;
        }
        const QUrl location = reply->header(QNetworkRequest::LocationHeader).toUrl();
        // Without a valid Location, such as an answer with no redirect, following stops: page
        // stays empty and pageShown stays false.
        if (location.isValid())
            follow(location, true);
    });
}
