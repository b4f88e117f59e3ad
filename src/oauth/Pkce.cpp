/*
 * Makes PKCE verifiers and S256 challenges from the system random source, all as base64url text
 * without padding.
 */
#include "oauth/Pkce.h"

#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

constexpr QByteArray::Base64Options kUrlSafe =
    QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals;

QByteArray randomBytes(int count) {
    QByteArray bytes(count, Qt::Uninitialized);
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return bytes;
}

}  // namespace

QByteArray Pkce::newVerifier() {
    return randomToken(48);  // 64 characters, within RFC 7636's 43 to 128
}

QByteArray Pkce::challenge(const QByteArray& verifier) {
    // SHA-256 gives 32 bytes, which become 43 characters once the trailing '=' is left off.
    return QCryptographicHash::hash(verifier, QCryptographicHash::Sha256).toBase64(kUrlSafe);
}

QByteArray Pkce::randomToken(int bytes) {
    return randomBytes(bytes).toBase64(kUrlSafe);
}
