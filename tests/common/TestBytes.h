#pragma once

#include <QByteArray>

// Bytes for attachments and archive entries in tests.
namespace TestBytes {

// `size` bytes that look random (xorshift), the same for the same seed and different for
// every other: compression cannot shrink them, and a mixed-up attachment shows.
QByteArray pattern(int size, int seed);

}  // namespace TestBytes
