#include "mail/WriteBlockFilter.h"

#include <vector>

namespace {

struct WriteBlockFilterInstance {
    GMimeFilter parent;
    std::vector<char>* block;
    std::size_t blockBytes;
    bool handedOn;  // the block went out with the last call and is emptied on the next
};

struct WriteBlockFilterClass {
    GMimeFilterClass parent;
};

GObjectClass* parentClass = nullptr;

void gather(GMimeFilter* filter, char* in, size_t length, size_t, char** out, size_t* outLength,
            size_t* outPrespace, bool last) {
    auto* self = reinterpret_cast<WriteBlockFilterInstance*>(filter);
    if (self->handedOn) {
        self->block->clear();
        self->handedOn = false;
    }
    self->block->insert(self->block->end(), in, in + length);
    *outPrespace = 0;
    if (last || self->block->size() >= self->blockBytes) {
        self->handedOn = true;
        *out = self->block->data();
        *outLength = self->block->size();
    } else {
        *out = in;
        *outLength = 0;
    }
}

void filterChunk(GMimeFilter* filter, char* in, size_t length, size_t prespace, char** out,
                 size_t* outLength, size_t* outPrespace) {
    gather(filter, in, length, prespace, out, outLength, outPrespace, false);
}

void completeChunk(GMimeFilter* filter, char* in, size_t length, size_t prespace, char** out,
                   size_t* outLength, size_t* outPrespace) {
    gather(filter, in, length, prespace, out, outLength, outPrespace, true);
}

void resetBlock(GMimeFilter* filter) {
    auto* self = reinterpret_cast<WriteBlockFilterInstance*>(filter);
    self->block->clear();
    self->handedOn = false;
}

GMimeFilter* copyFilter(GMimeFilter* filter) {
    return WriteBlockFilter::create(
        reinterpret_cast<WriteBlockFilterInstance*>(filter)->blockBytes);
}

void finalize(GObject* object) {
    delete reinterpret_cast<WriteBlockFilterInstance*>(object)->block;
    parentClass->finalize(object);
}

void initClass(gpointer klass, gpointer) {
    parentClass = static_cast<GObjectClass*>(g_type_class_peek_parent(klass));
    G_OBJECT_CLASS(klass)->finalize = finalize;
    auto* filterClass = static_cast<GMimeFilterClass*>(klass);
    filterClass->copy = copyFilter;
    filterClass->filter = filterChunk;
    filterClass->complete = completeChunk;
    filterClass->reset = resetBlock;
}

void initInstance(GTypeInstance* instance, gpointer) {
    auto* self = reinterpret_cast<WriteBlockFilterInstance*>(instance);
    self->block = new std::vector<char>();
    self->blockBytes = 0;
    self->handedOn = false;
}

GType writeBlockFilterType() {
    static const GType type = g_type_register_static_simple(
        GMIME_TYPE_FILTER, "ShotwireWriteBlockFilter", sizeof(WriteBlockFilterClass), initClass,
        sizeof(WriteBlockFilterInstance), initInstance, GTypeFlags(0));
    return type;
}

}  // namespace

GMimeFilter* WriteBlockFilter::create(std::size_t blockBytes) {
    auto* self =
        static_cast<WriteBlockFilterInstance*>(g_object_new(writeBlockFilterType(), nullptr));
    self->blockBytes = blockBytes;
    self->block->reserve(blockBytes * 2);
    return &self->parent;
}
