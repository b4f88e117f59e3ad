// Feeds arbitrary bytes to the message view's in-memory zip reader, as an archive from a mail
// would arrive: every entry is listed and read within a work budget.
#include <cstddef>
#include <cstdint>

#include "FuzzGuard.h"
#include "util/ShotwireError.h"
#include "viewer/WorkBudget.h"
#include "viewer/ZipInMemory.h"

extern "C" int LLVMFuzzerInitialize(int* /*argc*/, char*** /*argv*/) {
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    // A few megabytes let a fuzzed archive inflate far beyond its size without slowing the run.
    WorkBudget budget(qint64{8} * 1024 * 1024);
    try {
        ZipInMemory zip(bytes);
        QByteArray out;
        for (const ZipInMemory::Entry& entry : zip.entries()) {
            // The span's end is what the directory declares, which a cut archive may not hold.
            if (entry.located)
                fuzzRequire(entry.spanStart <= entry.spanEnd &&
                                entry.spanStart < static_cast<quint64>(bytes.size()),
                            "entry header outside the archive");
            if (zip.readInto(entry, out, {}, &budget))
                fuzzRequire(static_cast<quint64>(out.size()) == entry.declaredSize,
                            "read size differs from the declared size");
            if (!budget.usable())
                break;
        }
    } catch (const ShotwireError&) {
    }
    return 0;
}
