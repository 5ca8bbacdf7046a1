// The chunks of a model file one after the other, from their headers alone, for the checker's own
// looks at chunks whose contents the reader skips or keeps nothing of. Each is taken by its
// declared size, trusting none: the walk stops where no whole header lies inside the file, so that
// a damaged file is walked as far as it goes and never past its bytes.
#pragma once

#include <cstdint>

#include "mdx/byte_cursor.h"
#include "mdx/chunk_tag.h"

namespace tarnvel {

struct TopLevelChunk {
    ChunkTag tag;
    uint64_t start; // its body's first byte
    uint64_t end;   // as its header declares: it may pass the file's end
};

// Where a model file's first chunk header lies; for bytes that are no model file, their size,
// which ends the walk at once.
inline uint64_t FirstChunkAt(const uint8_t* bytes, uint64_t size) {
    return bytes != nullptr && size >= 4 && LoadU32(bytes) == MakeTag("MDLX") ? 4 : size;
}

// The chunk whose header lies at at, moving at on to where the next header would lie; false when
// no whole header is left there.
inline bool NextTopLevelChunk(const uint8_t* bytes, uint64_t size, uint64_t& at,
                              TopLevelChunk& chunk) {
    constexpr uint64_t kHeaderSize = 8;
    if (at > size || size - at < kHeaderSize) return false;
    chunk.tag = LoadU32(bytes + at);
    chunk.start = at + kHeaderSize;
    chunk.end = chunk.start + LoadU32(bytes + at + 4);
    at = chunk.end;
    return true;
}

} // namespace tarnvel
