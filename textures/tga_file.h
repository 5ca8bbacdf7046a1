// The TGA file of a decoded texture: a 32-bit uncompressed TGA (origin at the bottom left, 8
// alpha bits: the form every TGA reader takes), header and pixels as one run of bytes, so that
// it is written in one call.
#pragma once

#include <cstddef>
#include <cstdint>

#include "textures/texture_image.h"

namespace tarnvel {

constexpr size_t kTgaHeaderSize = 18;
static_assert(kTgaHeaderSize == kImageHeaderRoom, "the header fills the room before the pixels");

struct TgaBytes {
    const uint8_t* data;
    size_t size;
};

// The whole TGA file of image: its header is written into the room before the pixels, which
// follow it as image holds them.
TgaBytes TgaFileBytes(TextureImage& image);

} // namespace tarnvel
