/*
 * Builds the Help menu's web addresses and two prepared mail links from ProductAddresses. Page
 * links append a query to homePage(), whose trailing '/' means no separator has to be added. The
 * tell-a-friend mail embeds homePage() and download(), so the mail and the menu name the same
 * pages.
 */
#include "update/HelpLinks.h"

#include "update/ProductAddresses.h"

QString HelpLinks::whatsNew() {
    return ProductAddresses::homePage() + QStringLiteral("main.php?section=whatsup");
}

QString HelpLinks::faq() {
    return ProductAddresses::faqSite();
}

QString HelpLinks::forum() {
    return ProductAddresses::forumSite();
}

QString HelpLinks::reportBug() {
    return ProductAddresses::homePage() + QStringLiteral("main.php?section=faq_bugreport");
}

QString HelpLinks::download() {
    return ProductAddresses::homePage() + QStringLiteral("?section=download");
}

// Line breaks are written as "%0D%0A" in the link itself; the mail program decodes them.
QString HelpLinks::tellAFriend() {
    return QStringLiteral("mailto:?subject=Shotwire&body=") +
           QStringLiteral(
               "Dear %0D%0A%0D%0ASorry for the hasty email. It's to tell you about a neat "
               "shareware %0D%0Aprogram called Shotwire.%0D%0A%0D%0ASee%0D%0A%0D%0A") +
           ProductAddresses::homePage() + QStringLiteral("%0D%0A%0D%0Afor more info.%0D%0A%0D%0A") +
           QStringLiteral("You can download a free copy of it here:") +
           QStringLiteral("%0D%0A%0D%0A") + download() +
           QStringLiteral(
               "%0D%0A%0D%0AGood luck and enjoy.%0D%0A%0D%0AP.s You can thank me later.");
}

QString HelpLinks::feedback() {
    // The recipient follows "mailto:" directly, and "?subject=" and "&body=" fill in the new
    // mail's subject and text.
    return QStringLiteral("mailto:") + ProductAddresses::feedbackMailbox() +
           QStringLiteral("?subject=Shotwire - Feedback&body=") +
           QStringLiteral(
               "Dear Shotwire Support Team,%0D%0A%0D%0AI am a Shotwire user and I would like "
               "to submit the following%0D%0Acomments about Shotwire.%0D%0A%0D%0A%0D%0AI "
               "understand that you will contact me if you wish to use these%0D%0Acomments in "
               "any way.%0D%0A%0D%0A");
}
