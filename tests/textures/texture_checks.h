// Reading a decoded texture as the fixtures state pixels: x from the left, y from the top.
#pragma once

#include <cstdint>
#include <cstdlib>

#include "textures/blp_texture.h"
#include "tools/blp_writer/blp_writer.h"

inline const uint8_t* PixelAt(const tarnvel::TextureImage& image, uint32_t x, uint32_t y) {
    return image.pixels.get() + (size_t(image.height - 1 - y) * image.width + x) * 4;
}

// The largest difference of any channel of any pixel of the region both cover, from the top left.
inline int LargestDifference(const tarnvel::TextureImage& image, const BlpPixels& expected,
                             uint32_t width, uint32_t height) {
    int largest = 0;
    for (uint32_t y = 0; y < height; y++)
        for (uint32_t x = 0; x < width; x++)
            for (int c = 0; c < 4; c++) {
                const int d = std::abs(int(PixelAt(image, x, y)[c]) - int(expected.At(x, y)[c]));
                if (d > largest) largest = d;
            }
    return largest;
}
