#pragma once

#include <QByteArray>
#include <cstdint>

// Reversible byte scrambling kept for settings written by older versions; it hides a text
// from a casual look and is not encryption. Passwords themselves go to the secret store.
class Scrambler {
  public:
    // 0 .. range - 1 from the linear congruential generator.
    static uint32_t NextRandom(uint32_t range);
    // XORs the text with the generator's stream; key 0 becomes the text's byte sum.
    static QByteArray ScrambleText(const QByteArray& text, uint32_t& key);
    static QByteArray TextToHex(const QByteArray& text);
    // Throws ShotwireError on a pair that is not hexadecimal.
    static QByteArray HexToText(const QByteArray& hex);

    static constexpr uint32_t kSeed = 0x5377A1E5u;

  private:
    static uint32_t s_state;
};
