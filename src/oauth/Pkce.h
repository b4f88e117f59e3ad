#pragma once

#include <QByteArray>

// Proof Key for Code Exchange (RFC 7636), S256: a fresh secret per sign-in, and the digest
// the authorization request carries in its place.
class Pkce {
  public:
    // 64 characters of the unreserved set, from the system's random source.
    static QByteArray newVerifier();
    static QByteArray challenge(const QByteArray& verifier);
    // base64url without padding, for state values and the like.
    static QByteArray randomToken(int bytes);
};
