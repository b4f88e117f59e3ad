#pragma once

#include <QString>

// The addresses and prepared "mailto:" links the Help menu hands to the desktop.
class HelpLinks {
  public:
    static QString whatsNew();
    static QString faq();
    static QString forum();
    static QString reportBug();
    // The home page's download section.
    static QString download();
    // A new mail without a recipient telling a friend about the program.
    static QString tellAFriend();
    // A new mail to the feedback mailbox.
    static QString feedback();
};
