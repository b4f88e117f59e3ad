#pragma once

#include <QByteArray>

// Ed25519 signatures (libsodium): the program carries only the publisher's public key.
class UpdateSignature {
  public:
    static constexpr int kPublicKeyBytes = 32;
    static constexpr int kSignatureBytes = 64;

    // True only for a well-formed key and signature that sign exactly this text.
    static bool verify(const QByteArray& text, const QByteArray& signature,
                       const QByteArray& publicKey);
};
