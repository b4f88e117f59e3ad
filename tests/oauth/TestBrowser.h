#pragma once

#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>
#include <functional>

// Stands in for the desktop's browser: follows the authorization address to the server, and
// its redirect to the loopback address, as a browser does once the user has agreed.
class TestBrowser {
  public:
    // Installs itself as the browser; the desktop's comes back when it goes.
    TestBrowser();
    ~TestBrowser();

    // Changes the authorization address before it is followed (an attacker's hand).
    std::function<QUrl(const QUrl&)> tamper;
    // Opens nothing, as a user who never finishes.
    bool idle = false;

    int opened = 0;
    QUrl authorizeUrl;
    // The loopback page's text, once there.
    QString page;
    bool pageShown = false;

  private:
    void follow(const QUrl& url, bool toLoopback);

    QNetworkAccessManager m_network;
};
