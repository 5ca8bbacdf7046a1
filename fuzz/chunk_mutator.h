// The fuzz target's mutation: knows where the counts and sizes of a model file stand (chunk body
// sizes, geoset, material, layer and node sizes, sub-chunk counts, layer counts, texture pair
// counts, track key counts and interpolation types), in the layout the file's version chooses,
// and changes them, either alone or together with the elements they count and every size that
// encloses them, so that a changed count still leads into well-formed bytes. Plain byte
// mutation rarely gets past the first count of a chunk.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

// A count or size word of a model file and what depends on it.
enum class FieldKind : uint8_t {
    ChunkSize,    // a top-level chunk's body size
    EntrySize,    // a size word counted from itself: geoset, material, layer, node, animation
    Count,        // a number of elements of elementSize bytes that start at elementsStart
    FixedEntries, // a chunk size whose body is a run of elementSize-byte entries
    Interpolation // a track's interpolation type, which decides its key size
};

struct ModelField {
    FieldKind kind;
    uint32_t offset;        // of the word, in the file
    uint32_t elementSize;   // Count and FixedEntries
    uint32_t elementsStart; // Count: first element; FixedEntries: the body's start
    // A geoset's per-vertex array: its count units per vertex (VRTX, NRMS, GNDX, UVBS and TANG
    // one, SKIN eight bytes); 0 for every other field.
    uint8_t perVertex;
    uint8_t enclosingCount;
    uint32_t enclosing[4]; // offsets of the size words that cover this field's elements
};

// Every field found by walking the file's chunks as the reader does, tolerating damage: a walk
// stops where its structure no longer holds.
std::vector<ModelField> FindModelFields(const uint8_t* file, size_t size);

using DefaultMutator = size_t (*)(uint8_t* data, size_t size, size_t maxSize);

// One mutation of a fuzz input (fault prefix included) in place; answers the new size, at most
// maxSize. Falls back to fallback, libFuzzer's own mutation, for part of the calls.
size_t MutateModelInput(uint8_t* data, size_t size, size_t maxSize, unsigned int seed,
                        DefaultMutator fallback);
