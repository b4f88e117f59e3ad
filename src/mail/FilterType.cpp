/*
 * Builds GObject subclasses of GMimeFilter whose behaviour comes from a FilterFunctions table
 * stored in the class structure. GMime's four filter methods and GObject's finalize are set to
 * shared functions that find the table through the instance's class. Each filter file therefore
 * supplies only plain functions.
 */
#include "mail/FilterType.h"

namespace {

struct FilterClass {
    GMimeFilterClass parent;
    const FilterFunctions* functions;
};

const FilterFunctions& functionsOf(gpointer instance) {
    return *reinterpret_cast<FilterClass*>(G_OBJECT_GET_CLASS(instance))->functions;
}

// The prespace argument is ignored and none is reported, so filters write from the start of their
// buffer.
void runPiece(GMimeFilter* filter, char* in, size_t length, size_t, char** out, size_t* outLength,
              size_t* outPrespace, bool last) {
    functionsOf(filter).run(filter, in, length, last, out, outLength);
    *outPrespace = 0;
}

void filterPiece(GMimeFilter* filter, char* in, size_t length, size_t prespace, char** out,
                 size_t* outLength, size_t* outPrespace) {
    runPiece(filter, in, length, prespace, out, outLength, outPrespace, false);
}

void completePiece(GMimeFilter* filter, char* in, size_t length, size_t prespace, char** out,
                   size_t* outLength, size_t* outPrespace) {
    runPiece(filter, in, length, prespace, out, outLength, outPrespace, true);
}

void resetFilter(GMimeFilter* filter) {
    functionsOf(filter).reset(filter);
}

GMimeFilter* copyFilter(GMimeFilter* filter) {
    return functionsOf(filter).copy(filter);
}

void finalizeFilter(GObject* object) {
    const FilterFunctions& functions = functionsOf(object);
    if (functions.finalize != nullptr) {
        functions.finalize(GMIME_FILTER(object));
    }
    // After the filter's own cleanup, the parent class's finalize still runs, so GMime's part of
    // the instance is finalized as the header promises.
    auto* parent = static_cast<GObjectClass*>(g_type_class_peek_parent(G_OBJECT_GET_CLASS(object)));
    parent->finalize(object);
}

// Runs once per registered type; `functions` is the class_data given in registerType, so all
// instances of one type share one table.
void initClass(gpointer klass, gpointer functions) {
    auto* filterClass = static_cast<FilterClass*>(klass);
    filterClass->functions = static_cast<const FilterFunctions*>(functions);
    filterClass->parent.filter = filterPiece;
    filterClass->parent.complete = completePiece;
    filterClass->parent.reset = resetFilter;
    filterClass->parent.copy = copyFilter;
    G_OBJECT_CLASS(klass)->finalize = finalizeFilter;
}

}  // namespace

GType FilterType::registerType(const char* name, std::size_t instanceSize,
                               const FilterFunctions* functions) {
    // instance_size is a guint16 field, so the instance struct must stay under 64 KiB. There is no
    // instance_init: the create functions fill their fields after g_object_new.
    const GTypeInfo info{
        sizeof(FilterClass),
        nullptr,
        nullptr,
        initClass,
        nullptr,
        functions,
        static_cast<guint16>(instanceSize),
        0,
        nullptr,
        nullptr,
    };
    return g_type_register_static(GMIME_TYPE_FILTER, name, &info, GTypeFlags(0));
}
