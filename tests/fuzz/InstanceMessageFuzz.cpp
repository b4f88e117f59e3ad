// Feeds arbitrary client bytes to the reader of the running copy's requests, in pieces.
#include <cstddef>
#include <cstdint>

#include "FuzzGuard.h"
#include "app/InstanceMessage.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0)
        return 0;
    const int piece = 1 + data[0] % 32;
    const QByteArray bytes(reinterpret_cast<const char*>(data) + 1,
                           static_cast<qsizetype>(size - 1));
    InstanceMessage message;
    for (qsizetype at = 0; at < bytes.size(); at += piece) {
        const InstanceMessage::State state = message.feed(bytes.mid(at, piece));
        fuzzRequire(message.room() >= 0 || state == InstanceMessage::State::Invalid,
                    "held more than the limit");
        if (state != InstanceMessage::State::Incomplete)
            break;
    }
    if (message.state() == InstanceMessage::State::Complete) {
        fuzzRequire(
            message.arguments().size() <= static_cast<qsizetype>(InstanceMessage::kMaxArguments),
            "more arguments than the limit");
        // What was read is what a client would have sent for those arguments.
        InstanceMessage again;
        fuzzRequire(again.feed(InstanceMessage::encode(message.arguments())) ==
                            InstanceMessage::State::Complete &&
                        again.arguments() == message.arguments(),
                    "arguments do not survive encoding");
    }
    return 0;
}
