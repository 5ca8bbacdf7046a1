// A decoded texture as the TGA writer takes it, whatever file it came from, and the bound on its
// size that every texture reader holds to.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "textures/texture_failure.h"

// The largest side a texture may have, in the header and in its JPEG.
constexpr uint32_t kTextureMaxSide = 8192;

struct FreeBytes {
    void operator()(uint8_t* bytes) const { std::free(bytes); }
};

// width * height pixels of 4 bytes, blue, green, red and alpha, rows from the bottom up (the order
// of a TGA with its origin at the bottom left).
struct TextureImage {
    uint32_t width = 0;
    uint32_t height = 0;
    std::unique_ptr<uint8_t[], FreeBytes> pixels;

    size_t ByteCount() const { return size_t(width) * height * 4; }
};

// Gives image width * height pixels of transparent black, both at most kTextureMaxSide. Answers
// 1, or 0 with no pixels and failure saying how many bytes were refused.
int AllocatePixels(uint32_t width, uint32_t height, TextureImage& image, TextureFailure& failure);
