/*
 * XORs bytes with a keystream from a shared linear congruential generator, which ScrambleText
 * seeds from the key, and converts bytes to and from uppercase hexadecimal. XOR undoes itself, so
 * scrambling again with the same key restores the text.
 */
#include "util/Scrambler.h"

#include "util/ShotwireError.h"

#include <cctype>

uint32_t Scrambler::s_state = 0;

uint32_t Scrambler::NextRandom(uint32_t range) {
    s_state = s_state * 134775813u + 1u;
    // Multiplying by range and keeping the high 32 bits maps the state onto 0 .. range - 1. With
    // range 256, this is the state's top byte.
    return static_cast<uint32_t>((static_cast<uint64_t>(range) * s_state) >> 32);
}

QByteArray Scrambler::ScrambleText(const QByteArray& text, uint32_t& key) {
    if (key == 0) {
        for (const char c : text) {
            key += static_cast<unsigned char>(c);
        }
    }
    s_state = key + kSeed;
    QByteArray result(text.size(), '\0');
    for (qsizetype i = 0; i < text.size(); ++i) {
        result[i] = static_cast<char>(static_cast<unsigned char>(text[i]) ^ NextRandom(256));
    }
    return result;
}

QByteArray Scrambler::TextToHex(const QByteArray& text) {
    return text.toHex().toUpper();
}

QByteArray Scrambler::HexToText(const QByteArray& hex) {
    QByteArray digits = hex;
    // An odd count of digits gets a trailing '0', so "ABC" reads as 0xAB, 0xC0.
    if (digits.size() % 2 != 0) {
        digits.append('0');
    }
    QByteArray result;
    result.reserve(digits.size() / 2);
    for (qsizetype i = 0; i < digits.size(); i += 2) {
        bool ok = false;
        const int value = digits.mid(i, 2).toInt(&ok, 16);
        if (!ok || !std::isxdigit(static_cast<unsigned char>(digits[i])) ||
            !std::isxdigit(static_cast<unsigned char>(digits[i + 1]))) {
            throw ShotwireError(QStringLiteral("'%1' is not a valid hexadecimal value")
                                    .arg(QString::fromLatin1(digits.mid(i, 2))));
        }
        result.append(static_cast<char>(value));
    }
    return result;
}
