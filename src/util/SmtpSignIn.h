#pragma once

// How a mail account signs in to its server: one type for the account settings and the mail
// library. The order is that of the account editor's list.
enum class SmtpSignIn {
    Password = 0,  // "Password": AUTH LOGIN, or AUTH PLAIN where LOGIN is not offered
    OAuth2 = 1,    // "OAuth 2.0": a bearer token, by XOAUTH2 or OAUTHBEARER
};
