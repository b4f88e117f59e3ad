/*
 * Implements a pass-through GMime filter that reports each piece's length to shared
 * EncoderCounters under its attachment index, without copying the bytes.
 */
#include "mail/CountingFilter.h"

#include "mail/FilterType.h"

namespace {

struct CountingFilterInstance {
    GMimeFilter parent;
    EncoderCounters* counters;
    int attachment;
};

void passThrough(GMimeFilter* filter, char* in, size_t length, bool, char** out,
                 size_t* outLength) {
    auto* self = reinterpret_cast<CountingFilterInstance*>(filter);
    // Counts what enters the filter. The output is the input buffer itself, which FilterFunctions
    // allows.
    self->counters->count(self->attachment, qint64(length));
    *out = in;
    *outLength = length;
}

void resetNothing(GMimeFilter*) {}

// A copy counts into the same counters for the same attachment, so its bytes join the original's
// total.
GMimeFilter* copyFilter(GMimeFilter* filter) {
    auto* self = reinterpret_cast<CountingFilterInstance*>(filter);
    return CountingFilter::create(self->counters, self->attachment);
}

GType countingFilterType() {
    static const FilterFunctions functions{passThrough, resetNothing, copyFilter, nullptr};
    static const GType type = FilterType::registerType("ShotwireCountingFilter",
                                                       sizeof(CountingFilterInstance), &functions);
    return type;
}

}  // namespace

GMimeFilter* CountingFilter::create(EncoderCounters* counters, int attachment) {
    auto* self = static_cast<CountingFilterInstance*>(g_object_new(countingFilterType(), nullptr));
    self->counters = counters;
    self->attachment = attachment;
    return &self->parent;
}
