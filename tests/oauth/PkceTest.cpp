/*
 * Checks Pkce: challenge must turn a known verifier into its known challenge, and newVerifier must
 * give distinct verifiers made only of unreserved characters.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>

#include "oauth/Pkce.h"

TEST(Pkce, theChallengeIsTheOneOfRfc7636AppendixB) {
    EXPECT_EQ(Pkce::challenge("dBjftJeZ4CVP-mB92K27uhbUJU1p1r_wW1gFWFOEjXk"),
              QByteArray("E9Melhoa2OwvFrEMTJguCHaoeK1t8URWbuGJSstw-cM"));
}

TEST(Pkce, eachVerifierIsNewAndMadeOfUnreservedCharacters) {
    const QByteArray one = Pkce::newVerifier();
    const QByteArray two = Pkce::newVerifier();
    // Two calls that differ show the verifier is generated anew on each call.
    EXPECT_NE(one, two);
    // A length of 64 lies within the 43 to 128 that the pattern allows.
    EXPECT_EQ(one.size(), 64);
    const QRegularExpression unreserved(QStringLiteral("^[A-Za-z0-9._~-]{43,128}$"));
    EXPECT_TRUE(unreserved.match(QString::fromLatin1(one)).hasMatch());
}
