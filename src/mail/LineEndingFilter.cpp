/*
 * Implements a GMime filter that rewrites line ends to CR LF and can stuff dots. Line-start and
 * after-return state is kept in the instance, so a CR LF or a leading dot split across two pieces
 * is still handled.
 */
#include "mail/LineEndingFilter.h"

#include <cstring>

#include "mail/FilterType.h"

namespace {

struct LineEndingFilterInstance {
    GMimeFilter parent;
    bool stuffDots;
    bool atLineStart;  // the next byte begins a line
    bool afterReturn;  // the last byte seen was a carriage return
};

void convert(GMimeFilter* filter, char* in, size_t length, bool, char** out, size_t* outLength) {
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
        // Copies everything up to the next line feed with one memcpy rather than byte by byte.
        const auto* feed = static_cast<const char*>(std::memchr(p, '\n', size_t(end - p)));
        const char* stop = feed != nullptr ? feed : end;
        const size_t run = size_t(stop - p);
        std::memcpy(o, p, run);
        o += run;
        if (run > 0) {
            // Only the last byte of a non-empty run decides whether a CR already precedes the
            // coming feed. An empty run keeps the earlier state, so a "\r" ending one piece and a
            // "\n" starting the next get no second CR.
            self->afterReturn = stop[-1] == '\r';
        }
        if (feed == nullptr) {
            break;
        }
        // For example, "a\nb\r\nc" becomes "a\r\nb\r\nc": the CR already before the second feed is
        // kept and not doubled.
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
}

// Sets the state of a fresh stream: the first byte starts a line, so a leading dot is stuffed when
// stuffing is on.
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

GType lineEndingFilterType() {
    static const FilterFunctions functions{convert, resetState, copyFilter, nullptr};
    static const GType type = FilterType::registerType(
        "ShotwireLineEndingFilter", sizeof(LineEndingFilterInstance), &functions);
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
