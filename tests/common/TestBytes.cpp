/*
 * Each byte is the low eight bits of a 32-bit xorshift state, started from a value the seed
 * shifts.
 */
#include "common/TestBytes.h"

namespace TestBytes {

QByteArray pattern(int size, int seed) {
    QByteArray bytes(size, Qt::Uninitialized);
    quint32 x = 2463534242u + static_cast<quint32>(seed) * 7919u;
    for (char& c : bytes) {
        x ^= x << 13;
        x ^= x >> 17;
        x ^= x << 5;
        c = static_cast<char>(x & 0xFF);
    }
    return bytes;
}

}  // namespace TestBytes
