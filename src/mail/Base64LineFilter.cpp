/*
 * Implements a GMime filter that turns a byte stream into base64 lines, holding up to one
 * incomplete line of input in the instance between calls. encode sizes the output buffer, and
 * encodeLines completes the held line, then encodes whole lines straight from the input. The final
 * piece flushes what remains through encodeTail with padding.
 */
#include "mail/Base64LineFilter.h"

#include <algorithm>
#include <cstring>

#include "mail/FilterType.h"

namespace {

// 57 bytes are 19 groups of 3, and each group gives 4 characters: 19 × 4 = 76 per line.
constexpr size_t kLineInput = 57;   // bytes that make one line
constexpr size_t kLineOutput = 77;  // 76 characters and the line feed

struct Base64LineFilterInstance {
    GMimeFilter parent;
    unsigned char held[kLineInput];  // the start of a line not yet complete
    size_t heldLength;
};

const char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and emits four 6-bit digits. For the bytes of "Man", v = 0x4D616E
// gives "TWFu".
char* encodeGroup(const unsigned char* in, char* out) {
    const unsigned int v = (unsigned(in[0]) << 16) | (unsigned(in[1]) << 8) | in[2];
    out[0] = kAlphabet[(v >> 18) & 63];
    out[1] = kAlphabet[(v >> 12) & 63];
    out[2] = kAlphabet[(v >> 6) & 63];
    out[3] = kAlphabet[v & 63];
    return out + 4;
}

char* encodeLine(const unsigned char* in, char* out) {
    for (size_t i = 0; i < kLineInput; i += 3) {
        out = encodeGroup(in + i, out);
    }
    *out = '\n';
    return out + 1;
}

// The last, short line: whole groups, then one or two bytes padded with "=".
char* encodeTail(const unsigned char* in, size_t length, char* out) {
    size_t i = 0;
    for (; i + 3 <= length; i += 3) {
        out = encodeGroup(in + i, out);
    }
    if (i < length) {
        // A missing second or third byte is taken as zero so that encodeGroup can run; the digits
        // it yields are then overwritten with "=". Two bytes give three real digits and "=", and
        // one byte gives two and "==".
        const unsigned char rest[3] = {
            in[i], i + 1 < length ? in[i + 1] : static_cast<unsigned char>(0), 0};
        encodeGroup(rest, out);
        if (i + 1 == length) {
            out[2] = '=';
        }
        out[3] = '=';
        out += 4;
    }
    *out = '\n';
    return out + 1;
}

// Encodes the held bytes and in[0, length) as far as whole lines go; the rest is held.
char* encodeLines(Base64LineFilterInstance* self, const unsigned char* in, size_t length,
                  char* out) {
    // A partial line from the last call is filled first. If this input cannot complete it,
    // everything is held and nothing is written.
    if (self->heldLength > 0) {
        const size_t taken = std::min(length, kLineInput - self->heldLength);
        std::memcpy(self->held + self->heldLength, in, taken);
        self->heldLength += taken;
        in += taken;
        length -= taken;
        if (self->heldLength < kLineInput) {
            return out;
        }
        out = encodeLine(self->held, out);
        self->heldLength = 0;
    }
    for (; length >= kLineInput; in += kLineInput, length -= kLineInput) {
        out = encodeLine(in, out);
    }
    std::memcpy(self->held, in, length);
    self->heldLength = length;
    return out;
}

void encode(GMimeFilter* filter, char* in, size_t length, bool last, char** out,
            size_t* outLength) {
    auto* self = reinterpret_cast<Base64LineFilterInstance*>(filter);
    // Upper bound on output lines: every full line in held plus new bytes, plus one for a tail.
    // For example, 50 held and 70 new make 120 bytes, or 2 full lines, so room for 3 × 77 = 231
    // bytes.
    const size_t lines = (self->heldLength + length) / kLineInput + 1;
    g_mime_filter_set_size(filter, lines * kLineOutput, FALSE);
    char* end =
        encodeLines(self, reinterpret_cast<const unsigned char*>(in), length, filter->outbuf);
    if (last && self->heldLength > 0) {
        end = encodeTail(self->held, self->heldLength, end);
        self->heldLength = 0;
    }
    *out = filter->outbuf;
    *outLength = size_t(end - filter->outbuf);
}

void resetHeld(GMimeFilter* filter) {
    reinterpret_cast<Base64LineFilterInstance*>(filter)->heldLength = 0;
}

GMimeFilter* copyFilter(GMimeFilter*) {
    return Base64LineFilter::create();
}

GType base64LineFilterType() {
    static const FilterFunctions functions{encode, resetHeld, copyFilter, nullptr};
    static const GType type = FilterType::registerType(
        "ShotwireBase64LineFilter", sizeof(Base64LineFilterInstance), &functions);
    return type;
}

}  // namespace

GMimeFilter* Base64LineFilter::create() {
    auto* self =
        static_cast<Base64LineFilterInstance*>(g_object_new(base64LineFilterType(), nullptr));
    self->heldLength = 0;
    return &self->parent;
}
