#pragma once

#include <QString>
#include <QtGlobal>

#include "mail/SmtpReply.h"

// What a refusal or a failure means for the user and what to change, in words added after
// the server's own. Services answer the same trouble with the same enhanced status codes
// (RFC 3463), so the words follow the code and the step it answered.
class SmtpAdvice {
  public:
    enum class Stage { Login, TokenLogin, Sender, Recipient, Other };

    // The sentences that follow the server's reply: what it means, when that is known, and
    // whether sending again can help.
    static QString forReply(Stage stage, const SmtpReply& reply);
    // After a lost, refused or silent connection.
    static QString forNetwork();
    // The refusal of a message larger than the server's SIZE limit.
    static QString tooLarge(qint64 messageBytes, const QString& host, qint64 limitBytes);
    // The enhanced status code ("5.7.8") the reply's first line starts with, or empty.
    static QString enhancedCode(const SmtpReply& reply);
    // True when the reply refuses a sign-in the server might take with a fresh token.
    static bool refusesSignIn(const SmtpReply& reply);

  private:
    static QString meaning(Stage stage, const SmtpReply& reply, const QString& enhanced);
    static QString permanence(int code);
};
