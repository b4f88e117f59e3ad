#pragma once

// How a mail account's connection is protected: one type for the account settings and the
// mail library. The order is that of the account editor's list.
enum class SmtpSecurity {
    StartTlsWhenOffered = 0,  // "STARTTLS when offered"
    StartTlsRequired = 1,     // "STARTTLS required"
    SslTls = 2,               // "SSL/TLS": TLS from the first byte
    None = 3,                 // "None": plain text, the password included
};
