#pragma once

#include <QString>

// The product's addresses on the web and its mailboxes, kept here and nowhere else.
class ProductAddresses {
  public:
    // The product's home page, ending with '/'.
    static QString homePage() { return QStringLiteral("https://www.shotwire.example/"); }
    static QString faqSite() { return QStringLiteral("https://faq.shotwire.example/"); }
    static QString forumSite() { return QStringLiteral("https://forum.shotwire.example/"); }
    static QString feedbackMailbox() { return QStringLiteral("feedback@shotwire.example"); }
    static QString supportMailbox() { return QStringLiteral("support@shotwire.example"); }
};
