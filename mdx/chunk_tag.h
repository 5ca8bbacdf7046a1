// Four ASCII bytes as they stand in the file ("MDLX", "GEOS", "KGTR", ...). A tag is held as the
// little-endian word of its bytes, so comparing words compares the bytes one for one, case
// included.
#pragma once

#include <cstdint>

namespace tarnvel {

using ChunkTag = uint32_t;

constexpr ChunkTag MakeTag(const char (&text)[5]) {
    return uint32_t(uint8_t(text[0])) | uint32_t(uint8_t(text[1])) << 8 |
           uint32_t(uint8_t(text[2])) << 16 | uint32_t(uint8_t(text[3])) << 24;
}

} // namespace tarnvel
