// Feeds arbitrary bytes to the update control file reader. The signature is checked later,
// so whatever the reader accepts must already be safe to act on.
#include <QRegularExpression>
#include <cstddef>
#include <cstdint>

#include "FuzzGuard.h"
#include "update/UpdateControlFile.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray text(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QString error;
    const auto entry = UpdateControlFile::parse(text, QStringLiteral("linux-x86_64"), &error);
    if (!entry)
        return 0;
    fuzzRequire(!entry->file.isEmpty() && !entry->file.contains(QLatin1Char('/')) &&
                    !entry->file.contains(QLatin1Char('\\')) &&
                    entry->file != QLatin1String("..") && entry->file != QLatin1String("."),
                "file name is not a bare name");
    fuzzRequire(entry->size > 0 && entry->size <= UpdateControlFile::kMaxFileSize,
                "size out of bounds");
    fuzzRequire(entry->sha256.size() == 32, "digest is not 32 bytes");
    fuzzRequire(entry->signature.size() == 64, "signature is not 64 bytes");
    fuzzRequire(!entry->version.isNull(), "no version");
    return 0;
}
