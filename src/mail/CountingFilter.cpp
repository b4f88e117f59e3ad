#include "mail/CountingFilter.h"

namespace {

struct CountingFilterInstance {
    GMimeFilter parent;
    EncoderCounters* counters;
    int attachment;
};

struct CountingFilterClass {
    GMimeFilterClass parent;
};

GType countingFilterType();

void passThrough(GMimeFilter* filter, char* in, size_t length, size_t prespace, char** out,
                 size_t* outLength, size_t* outPrespace) {
    auto* self = reinterpret_cast<CountingFilterInstance*>(filter);
    self->counters->count(self->attachment, qint64(length));
    *out = in;
    *outLength = length;
    *outPrespace = prespace;
}

void resetNothing(GMimeFilter*) {}

GMimeFilter* copyFilter(GMimeFilter* filter) {
    auto* self = reinterpret_cast<CountingFilterInstance*>(filter);
    return CountingFilter::create(self->counters, self->attachment);
}

void initClass(gpointer klass, gpointer) {
    auto* filterClass = static_cast<GMimeFilterClass*>(klass);
    filterClass->copy = copyFilter;
    filterClass->filter = passThrough;
    filterClass->complete = passThrough;
    filterClass->reset = resetNothing;
}

GType countingFilterType() {
    static const GType type = g_type_register_static_simple(
        GMIME_TYPE_FILTER, "ShotwireCountingFilter", sizeof(CountingFilterClass), initClass,
        sizeof(CountingFilterInstance), nullptr, GTypeFlags(0));
    return type;
}

}  // namespace

GMimeFilter* CountingFilter::create(EncoderCounters* counters, int attachment) {
    auto* self = static_cast<CountingFilterInstance*>(g_object_new(countingFilterType(), nullptr));
    self->counters = counters;
    self->attachment = attachment;
    return &self->parent;
}
