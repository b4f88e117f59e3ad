// Feeds arbitrary server bytes to the SMTP reply reader, in pieces whose sizes come from the
// input itself, as a socket would deliver them.
#include <cstddef>
#include <cstdint>

#include "FuzzGuard.h"
#include "mail/SmtpReply.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 64;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1,
                           static_cast<qsizetype>(size - 1));
    SmtpReplyReader reader;
    SmtpReply reply;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        reader.append(bytes.mid(at, piece));
        while (reader.next(&reply)) {
            fuzzRequire(reply.code >= 0 && reply.code <= 999 && !reply.lines.isEmpty(),
                        "a reply without a three-digit code or a line");
            fuzzRequire(reply.lines.size() <= SmtpReplyReader::kMaxLines, "too many lines kept");
            fuzzRequire(reply.text().size() <= SmtpReplyReader::kMaxBytes, "reply text too long");
        }
        if (reader.problem() != SmtpReplyReader::Problem::None) {
            fuzzRequire(!reader.next(&reply), "a reply after the reader gave up");
            break;
        }
    }
    return 0;
}
