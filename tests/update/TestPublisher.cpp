/*
 * Builds update control files signed with a fresh libsodium Ed25519 key pair. The constructor
 * makes the keys, and sign makes a detached signature. controlFile signs an LF-separated text of
 * the release fields. It then writes the same fields as an INI-like section with CRLF line ends,
 * with the signature appended in hex.
 */
#include "TestPublisher.h"

#include <sodium.h>

TestPublisher::TestPublisher()
    : m_public(crypto_sign_PUBLICKEYBYTES, '\0'), m_secret(crypto_sign_SECRETKEYBYTES, '\0') {
    // sodium_init returns 0 on first success and 1 if already initialised; only -1, a failure,
    // skips making the keys.
    if (sodium_init() >= 0) {
        crypto_sign_keypair(reinterpret_cast<unsigned char*>(m_public.data()),
                            reinterpret_cast<unsigned char*>(m_secret.data()));
    }
}

TestPublisher::~TestPublisher() {
    // The secret key bytes are wiped before the buffer is released.
    sodium_memzero(m_secret.data(), size_t(m_secret.size()));
}

QByteArray TestPublisher::sha256(const QByteArray& bytes) {
    QByteArray out(crypto_hash_sha256_BYTES, '\0');
    crypto_hash_sha256(reinterpret_cast<unsigned char*>(out.data()),
                       reinterpret_cast<const unsigned char*>(bytes.constData()),
                       static_cast<unsigned long long>(bytes.size()));
    return out;
}

QByteArray TestPublisher::sign(const QByteArray& text) const {
    QByteArray signature(crypto_sign_BYTES, '\0');
    crypto_sign_detached(reinterpret_cast<unsigned char*>(signature.data()), nullptr,
                         reinterpret_cast<const unsigned char*>(text.constData()),
                         static_cast<unsigned long long>(text.size()),
                         reinterpret_cast<const unsigned char*>(m_secret.constData()));
    return signature;
}

QByteArray TestPublisher::controlFile(const QString& platform, const Release& r) const {
    // A negative announcedSize means the true size. For example, a 51-byte program with
    // announcedSize -1 gives Size=51.
    const QByteArray size =
        QByteArray::number(r.announcedSize >= 0 ? r.announcedSize : r.program.size());
    // An empty announcedSha256 means the real hash of the program. It is written as lowercase hex,
    // 64 characters for SHA-256.
    const QByteArray sha =
        (r.announcedSha256.isEmpty() ? sha256(r.program) : r.announcedSha256).toHex();
    // The signature covers this LF text with its own first line, not the CRLF lines written out.
    // The values and their order must match what the reader rebuilds for verification to pass.
    const QByteArray signedText = "Shotwire update\nPlatform=" + platform.toUtf8() +
                                  "\nVersion=" + r.version.toUtf8() + "\nFile=" + r.file.toUtf8() +
                                  "\nSize=" + size + "\nSHA256=" + sha + "\n";
    return "; Shotwire releases\r\n[" + platform.toUtf8() + "]\r\nVersion=" + r.version.toUtf8() +
           "\r\nFile=" + r.file.toUtf8() + "\r\nSize=" + size + "\r\nSHA256=" + sha +
           "\r\nSignature=" + sign(signedText).toHex() + "\r\n";
}
