// The chain of top-level chunk headers of a model file, walked here on its own so that the
// plug-in's verdict can be held against it: after the magic, each chunk's 8-byte header is
// whole and its declared end lies inside the file, and the last one ends exactly at the file's
// end.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

inline bool ChunkChainIsWhole(const uint8_t* data, size_t size) {
    if (size < 4 || std::memcmp(data, "MDLX", 4) != 0) return false;
    uint64_t position = 4;
    while (position < size) {
        if (size - position < 8) return false;
        const uint8_t* header = data + position;
        const uint64_t body = uint64_t(header[4]) | uint64_t(header[5]) << 8 |
                              uint64_t(header[6]) << 16 | uint64_t(header[7]) << 24;
        position += 8 + body;
        if (position > size) return false;
    }
    return true;
}
