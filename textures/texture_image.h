// A decoded texture as the TGA's bytes take it, whatever file it came from, and the bound on its
// size that every texture reader holds to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "textures/texture_failure.h"

namespace tarnvel {

// The largest side a texture may have, in the header and in its JPEG.
constexpr uint32_t kTextureMaxSide = 8192;

// The room an image's block holds in front of its pixels, for the header of the file they are
// written to: a TGA's, so that the whole file is one run of bytes written in one call.
constexpr size_t kImageHeaderRoom = 18;

// Frees an image's block, which starts kImageHeaderRoom bytes before its pixels.
struct FreeImageBlock {
    void operator()(uint8_t* pixels) const { std::free(pixels - kImageHeaderRoom); }
};

// width * height pixels of 4 bytes, blue, green, red and alpha, rows from the bottom up (the order
// of a TGA with its origin at the bottom left), with kImageHeaderRoom bytes of room before them.
struct TextureImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[], FreeImageBlock> pixels;

    size_t ByteCount() const { return size_t(width) * height * 4; }
};

// Gives image width * height pixels of transparent black, both at most kTextureMaxSide, with the
// room before them. Answers 1, or 0 with no pixels and failure saying how many bytes were refused.
int AllocatePixels(uint32_t width, uint32_t height, TextureImage& image, TextureFailure& failure);

} // namespace tarnvel
