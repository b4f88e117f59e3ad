#include "viewer/ZipSpans.h"

#include <algorithm>
#include <vector>

namespace {

// The located entries by where their spans start.
std::vector<qsizetype> ByStart(const QList<ZipInMemory::Entry>& entries) {
    std::vector<qsizetype> order;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (entries[i].located) {
            order.push_back(i);
        }
    }
    std::sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return entries[a].spanStart < entries[b].spanStart;
    });
    return order;
}

}  // namespace

// Spans sorted by start fall into runs that each reach into the next; in a run of two or
// more every span meets at least one other.
qsizetype ZipSpans::dropOverlapping(QList<ZipInMemory::Entry>& entries) {
    const std::vector<qsizetype> order = ByStart(entries);
    std::vector<bool> refused(static_cast<std::size_t>(entries.size()), false);
    std::size_t runStart = 0;
    quint64 runEnd = 0;
    for (std::size_t k = 0; k <= order.size(); ++k) {
        const bool joins = k < order.size() && k > runStart && entries[order[k]].spanStart < runEnd;
        if (joins) {
            runEnd = std::max(runEnd, entries[order[k]].spanEnd);
            continue;
        }
        if (k - runStart > 1) {
            for (std::size_t m = runStart; m < k; ++m) {
                refused[static_cast<std::size_t>(order[m])] = true;
            }
        }
        runStart = k;
        runEnd = k < order.size() ? entries[order[k]].spanEnd : 0;
    }
    QList<ZipInMemory::Entry> kept;
    for (qsizetype i = 0; i < entries.size(); ++i) {
        if (!refused[static_cast<std::size_t>(i)]) {
            kept << entries[i];
        }
    }
    const qsizetype removed = entries.size() - kept.size();
    entries = kept;
    return removed;
}
