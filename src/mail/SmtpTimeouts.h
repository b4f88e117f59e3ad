#pragma once

// How long the client waits, in milliseconds. The reply limits are the ones RFC 5321 section
// 4.5.3.2 recommends; without them a server that stops answering would hang a send for good.
struct SmtpTimeouts {
    int connect = 120 * 1000;       // the TCP connection attempt
    int greeting = 5 * 60 * 1000;   // the 220 greeting (and the implicit TLS handshake)
    int command = 5 * 60 * 1000;    // EHLO, HELO, STARTTLS, RSET, AUTH, MAIL, RCPT
    int dataStart = 2 * 60 * 1000;  // the 354 reply to DATA
    int dataBlock = 3 * 60 * 1000;  // each stretch of message data without progress
    int dataEnd = 10 * 60 * 1000;   // the reply to the final "."
    int quit = 10 * 1000;           // the reply to QUIT before the socket is closed anyway
};
