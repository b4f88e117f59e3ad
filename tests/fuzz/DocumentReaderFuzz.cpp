// Feeds arbitrary bytes to the image document reader: parsing, JPEG decoding, building the
// comments (text measuring) and drawing them onto the picture.
#include <QByteArrayView>
#include <QGuiApplication>
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "annotate/TImageTab.h"
#include "documents/DamagedDocumentError.h"
#include "documents/ImageDocument.h"
#include "documents/SwCodec.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    static int argc = 1;
    static char name[] = "fuzz_documents";
    static char* argv[] = {name, nullptr};
    static QGuiApplication app(argc, argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    TImageTab tab;
    try {
        ImageDocument::ReadImageBytes(tab, bytes);
    } catch (const DamagedDocumentError&) {
        return 0;
    }
    // What was read must survive being written and read again.
    const SwCodec::Content first = SwCodec::Parse(bytes);
    const QByteArray again = SwCodec::Encode(first.Jpeg, first.Comments);
    const SwCodec::Content second = SwCodec::Parse(again);
    if (second.Comments != first.Comments || second.Jpeg != first.Jpeg ||
        tab.Comments.size() != first.Comments.size()) {
        std::abort();
    }
    return 0;
}
