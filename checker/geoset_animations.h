// The geoset animations of a model file, walked from its bytes: the reader keeps nothing of
// "GEOA", and what the checker tells of them must not change what the plug-in holds. The walk
// trusts no size: every read is checked against the bytes, each step moves on by at least an
// entry's fixed fields or a chunk header, and nothing is allocated.
#pragma once

#include <cstdint>

#include "mdx/byte_cursor.h"

namespace tarnvel {

// One entry walked whole: its fields and tracks lie inside its declared size.
struct GeosetAnimation {
    uint32_t geosetId;  // the geoset's place among all of its chunk's geosets
    uint32_t alphaBits; // the alpha when no track decides, as stored
    // The alpha track ("KGAO"), when the entry has one: its keys lie in the entry.
    bool hasAlphaTrack;
    uint32_t globalSequenceId; // 0xFFFFFFFF: bound to the sequences
    uint32_t keyCount;
    uint32_t keySize;    // 8, or 16 with tangents
    const uint8_t* keys; // each a time and then the value's bits
};

// The walk's place: the next chunk header, and in the "GEOA" chunk being walked the next entry.
struct GeosetAnimationWalk {
    const uint8_t* bytes;
    uint64_t size;
    uint64_t nextChunk;
    uint64_t at;
    uint64_t chunkEnd; // at == chunkEnd between chunks
};

GeosetAnimationWalk StartGeosetAnimations(const uint8_t* bytes, uint64_t size);

// The next entry walked whole, of every "GEOA" chunk in the file's order; false at the end.
// Entries whose tracks cannot be walked inside them are passed over.
bool NextGeosetAnimation(GeosetAnimationWalk& walk, GeosetAnimation& entry);

// The time and the value's bits of key i of the entry's alpha track.
inline uint32_t KeyTime(const GeosetAnimation& entry, uint32_t i) {
    return LoadU32(entry.keys + uint64_t(i) * entry.keySize);
}
inline uint32_t KeyValueBits(const GeosetAnimation& entry, uint32_t i) {
    return LoadU32(entry.keys + uint64_t(i) * entry.keySize + 4);
}

// Whether a float's bits are +0 or -0.
constexpr bool IsZeroBits(uint32_t bits) {
    return (bits & 0x7FFFFFFFu) == 0;
}

} // namespace tarnvel
