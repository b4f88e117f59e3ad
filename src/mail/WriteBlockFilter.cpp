/*
 * Implements the block-gathering GMime filter as a GObject type registered through FilterType.
 * Each instance owns a heap vector that gather appends input to. When the vector reaches
 * blockBytes, or the stream ends, it is handed out whole and then emptied at the start of the next
 * call, because the pointer given out must stay valid until then. Reset empties it, copy builds a
 * new filter of the same block size, and free deletes the vector.
 */
#include "mail/WriteBlockFilter.h"

#include <vector>

#include "mail/FilterType.h"

namespace {

struct WriteBlockFilterInstance {
    GMimeFilter parent;
    std::vector<char>* block;
    std::size_t blockBytes;
    bool handedOn;  // the block went out with the last call and is emptied on the next
};

void gather(GMimeFilter* filter, char* in, size_t length, bool last, char** out,
            size_t* outLength) {
    auto* self = reinterpret_cast<WriteBlockFilterInstance*>(filter);
    if (self->handedOn) {
        self->block->clear();
        self->handedOn = false;
    }
    self->block->insert(self->block->end(), in, in + length);
    // With blockBytes of 64 KiB and 4 KiB writes, fifteen calls output nothing and the sixteenth
    // hands on all 64 KiB.
    if (last || self->block->size() >= self->blockBytes) {
        self->handedOn = true;
        *out = self->block->data();
        *outLength = self->block->size();
    } else {
        *out = in;
        *outLength = 0;
    }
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

void freeBlock(GMimeFilter* filter) {
    delete reinterpret_cast<WriteBlockFilterInstance*>(filter)->block;
}

GType writeBlockFilterType() {
    static const FilterFunctions functions{gather, resetBlock, copyFilter, freeBlock};
    // The static locals register the type once, on first use.
    static const GType type = FilterType::registerType(
        "ShotwireWriteBlockFilter", sizeof(WriteBlockFilterInstance), &functions);
    return type;
}

}  // namespace

GMimeFilter* WriteBlockFilter::create(std::size_t blockBytes) {
    auto* self =
        static_cast<WriteBlockFilterInstance*>(g_object_new(writeBlockFilterType(), nullptr));
    self->block = new std::vector<char>();
    // Before an append the vector holds less than blockBytes, so any input of up to blockBytes
    // more fits without reallocating.
    self->block->reserve(blockBytes * 2);
    self->blockBytes = blockBytes;
    self->handedOn = false;
    return &self->parent;
}
