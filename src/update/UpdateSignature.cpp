/*
 * Checks a detached Ed25519 signature with libsodium, refusing keys and signatures of the wrong
 * length before the library sees them.
 */
#include "update/UpdateSignature.h"

#include <sodium.h>

bool UpdateSignature::verify(const QByteArray& text, const QByteArray& signature,
                             const QByteArray& publicKey) {
    static_assert(kPublicKeyBytes == crypto_sign_PUBLICKEYBYTES);
    static_assert(kSignatureBytes == crypto_sign_BYTES);
    // sodium_init returns 1 when it has already run, so only a negative result means the library
    // cannot be used.
    if (sodium_init() < 0 || publicKey.size() != kPublicKeyBytes ||
        signature.size() != kSignatureBytes) {
        return false;
    }
    return crypto_sign_verify_detached(
               reinterpret_cast<const unsigned char*>(signature.constData()),
               reinterpret_cast<const unsigned char*>(text.constData()),
               static_cast<unsigned long long>(text.size()),
               reinterpret_cast<const unsigned char*>(publicKey.constData())) == 0;
}
