#include "mail/LineEndingFilter.h"

#include <cstring>

namespace {

struct LineEndingFilterInstance {
    GMimeFilter parent;
    bool stuffDots;
    bool atLineStart;  // the next byte begins a line
    bool afterReturn;  // the last byte seen was a carriage return
};

struct LineEndingFilterClass {
    GMimeFilterClass parent;
};

void convert(GMimeFilter* filter, char* in, size_t length, size_t, char** out, size_t* outLength,
             size_t* outPrespace) {
    auto* self = reinterpret_cast<LineEndingFilterInstance*>(filter);
    // At worst every byte is a line feed that gains a carriage return and a stuffed dot.
    g_mime_filter_set_size(filter, length * 3 + 1, FALSE);
    char* o = filter->outbuf;
    const char* p = in;
    const char* const end = in + length;
    while (p < end) {
        if (self->atLineStart) {
            self->atLineStart = false;
            if (self->stuffDots && *p == '.') {
                *o++ = '.';
            }
        }
        const auto* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = feed != nullptr ? feed : end;
        const size_t run = size_t(stop - p);
        std::memcpy(o, p, run);
        o += run;
        if (run > 0) {
            self->afterReturn = stop[-1] == '\r';
        }
        if (feed == nullptr) {
            break;
        }
        if (!self->afterReturn) {
            *o++ = '\r';
        }
        *o++ = '\n';
        self->afterReturn = false;
        self->atLineStart = true;
        p = feed + 1;
    }
    *out = filter->outbuf;
    *outLength = size_t(o - filter->outbuf);
    *outPrespace = filter->outpre;
}

void resetState(GMimeFilter* filter) {
    auto* self = reinterpret_cast<LineEndingFilterInstance*>(filter);
    self->atLineStart = true;
    self->afterReturn = false;
}

GMimeFilter* copyFilter(GMimeFilter* filter) {
    auto* self = reinterpret_cast<LineEndingFilterInstance*>(filter);
    return LineEndingFilter::create(self->stuffDots ? LineEndingFilter::Dots::Stuffed
                                                    : LineEndingFilter::Dots::Kept);
}

void initClass(gpointer klass, gpointer) {
    auto* filterClass = static_cast<GMimeFilterClass*>(klass);
    filterClass->copy = copyFilter;
    filterClass->filter = convert;
    filterClass->complete = convert;
    filterClass->reset = resetState;
}

GType lineEndingFilterType() {
    static const GType type = g_type_register_static_simple(
        GMIME_TYPE_FILTER, "ShotwireLineEndingFilter", sizeof(LineEndingFilterClass), initClass,
        sizeof(LineEndingFilterInstance), nullptr, GTypeFlags(0));
    return type;
}

}  // namespace

GMimeFilter* LineEndingFilter::create(Dots dots) {
    auto* self =
        static_cast<LineEndingFilterInstance*>(g_object_new(lineEndingFilterType(), nullptr));
    self->stuffDots = dots == Dots::Stuffed;
    resetState(&self->parent);
    return &self->parent;
}
