// "GEOA", the same in every version from 800 to 1100: a run of entries, each its size (counted
// from its own word), alpha, flags, colour (3 floats) and geoset id, 28 bytes, then up to its size
// tracks of any order, each a tag, key count, interpolation type and global sequence id, then its
// keys: a time and a value, with an in and an out tangent of the value above type 1.
//   KGAO  alpha: one float
//   KGAC  colour: three floats
#include "checker/geoset_animations.h"

#include "checker/top_level_chunks.h"

namespace tarnvel {

namespace {

constexpr uint64_t kEntryFieldsSize = 28;
constexpr uint64_t kAlphaOffset = 4;
constexpr uint64_t kGeosetIdOffset = 24;
constexpr uint64_t kTrackHeaderSize = 16;

// The bytes of a key of a track of this tag and interpolation type; 0 for a tag that is none of
// the entry's tracks.
uint64_t KeySize(ChunkTag tag, uint32_t type) {
    const uint64_t valueSize = tag == MakeTag("KGAO") ? 4 : tag == MakeTag("KGAC") ? 12 : 0;
    if (valueSize == 0) return 0;
    return 4 + (type > 1 ? 3 : 1) * valueSize;
}

// The tracks of the entry from at to end, which lie inside the file; false when one is of a tag
// the entry cannot hold or passes end. The entry's last alpha track is the one that counts.
bool WalkTracks(const uint8_t* bytes, uint64_t at, uint64_t end, GeosetAnimation& entry) {
    while (at < end) {
        if (end - at < kTrackHeaderSize) return false;
        const uint8_t* track = bytes + at;
        const ChunkTag tag = LoadU32(track);
        const uint64_t keySize = KeySize(tag, LoadU32(track + 8));
        const uint64_t keys = LoadU32(track + 4);
        if (keySize == 0 || keys > (end - at - kTrackHeaderSize) / keySize) return false;
        if (tag == MakeTag("KGAO")) {
            entry.hasAlphaTrack = true;
            entry.keyCount = uint32_t(keys);
            entry.globalSequenceId = LoadU32(track + 12);
            entry.keySize = uint32_t(keySize);
            entry.keys = track + kTrackHeaderSize;
        }
        at += kTrackHeaderSize + keys * keySize;
    }
    return true;
}

// The next "GEOA" chunk's body; false when none is left. A chunk cut by the end of the file is
// walked up to that end.
bool NextChunk(GeosetAnimationWalk& walk) {
    TopLevelChunk chunk;
    while (NextTopLevelChunk(walk.bytes, walk.size, walk.nextChunk, chunk)) {
        if (chunk.tag != MakeTag("GEOA")) continue;
        walk.at = chunk.start;
        walk.chunkEnd = chunk.end < walk.size ? chunk.end : walk.size;
        return true;
    }
    return false;
}

} // namespace

GeosetAnimationWalk StartGeosetAnimations(const uint8_t* bytes, uint64_t size) {
    return GeosetAnimationWalk{bytes, size, FirstChunkAt(bytes, size), 0, 0};
}

bool NextGeosetAnimation(GeosetAnimationWalk& walk, GeosetAnimation& entry) {
    for (;;) {
        if (walk.at >= walk.chunkEnd && !NextChunk(walk)) return false;
        // Each entry by its declared size, as the reader walks them; one too small for its
        // fields, or passing its chunk, ends the chunk.
        const uint64_t start = walk.at;
        const uint64_t left = walk.chunkEnd - start;
        const uint32_t size = left >= 4 ? LoadU32(walk.bytes + start) : 0;
        if (size < kEntryFieldsSize || size > left) {
            walk.at = walk.chunkEnd;
            continue;
        }
        walk.at = start + size;
        const uint8_t* fields = walk.bytes + start;
        entry = GeosetAnimation{LoadU32(fields + kGeosetIdOffset),
                                LoadU32(fields + kAlphaOffset),
                                false,
                                0,
                                0,
                                0,
                                nullptr};
        if (WalkTracks(walk.bytes, start + kEntryFieldsSize, start + size, entry)) return true;
    }
}

} // namespace tarnvel
