// A whole BLP file in memory decoded in the steps by which the checker reads one from its file:
// the header checked, then its first mip level decoded from the ranges the header names. For the
// texture tests and the fuzz target, which hold a file's bytes.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/blp_texture.h"

inline int DecodeBlp(const uint8_t* bytes, size_t size, tarnvel::TextureImage& image,
                     tarnvel::TextureFailure& failure) {
    image = tarnvel::TextureImage{};
    tarnvel::BlpHeader header{};
    if (!tarnvel::CheckBlpHeader(bytes, size, header, failure)) return 0;
    const tarnvel::BlpRanges ranges = tarnvel::RangesOf(header);
    return tarnvel::DecodeBlpLevel(header, bytes + ranges.contentOffset, bytes + ranges.levelOffset,
                                   image, failure);
}
