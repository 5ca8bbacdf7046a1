/*
 * Turns the first mip level of a DDS file into 32-bit pixels, bottom row first, in the byte order
 * blue, green, red, alpha. DecodeDds has the header checked and the pixels allocated before a
 * spreader runs, as neither spreader checks how far it reads. Both walk the level strictly forward
 * and mirror only the row they write to.
 */
#include "textures/dds_texture.h"

#include <algorithm>
#include <cstring>

#include "textures/dds_header.h"

namespace tarnvel {

namespace {

// Blocks of 4 x 4 pixels, top row of blocks first; those at the right and bottom edges cover
// pixels past the picture, which are dropped.
void SpreadBlocks(const uint8_t* level, BlockFormat format, TextureImage& image) {
    const size_t blockBytes = BlockBytes(format);
    // Rounded up so that a partial block counts: 5 pixels across give (5 + 3) / 4 = 2 blocks.
    const uint32_t across = (image.width + kBlockSide - 1) / kBlockSide;
    const uint32_t down = (image.height + kBlockSide - 1) / kBlockSide;
    uint8_t bgra[kBlockPixels * 4];
    for (uint32_t by = 0; by < down; by++) {
        for (uint32_t bx = 0; bx < across; bx++, level += blockBytes) {
            DecodeBlock(format, level, bgra);
            const uint32_t x = bx * kBlockSide;
            // At a width of 5 the second block starts at x = 4 and gives 1 pixel; copying 4 would
            // spill into the row next in memory.
            const size_t width = std::min<size_t>(kBlockSide, image.width - x);
            for (uint32_t row = 0; row < kBlockSide && by * kBlockSide + row < image.height;
                 row++) {
                const uint32_t y = by * kBlockSide + row;
                uint8_t* out =
                    image.pixels.get() + (size_t(image.height - 1 - y) * image.width + x) * 4;
                std::memcpy(out, bgra + row * kBlockSide * 4, width * 4);
            }
        }
    }
}

// Whole pixels of pixel.size bytes, top row first.
void SpreadPixels(const uint8_t* level, const DdsPixelBytes& pixel, TextureImage& image) {
    // The opaque mark is no byte offset, so it must be told apart before alpha is used as an
    // index.
    const bool opaque = pixel.alpha == DdsPixelBytes::kOpaque;
    for (uint32_t y = 0; y < image.height; y++) {
        uint8_t* out = image.pixels.get() + size_t(image.height - 1 - y) * image.width * 4;
        for (uint32_t x = 0; x < image.width; x++, level += pixel.size, out += 4) {
            out[0] = level[pixel.blue];
            out[1] = level[pixel.green];
            out[2] = level[pixel.red];
            out[3] = opaque ? 255 : level[pixel.alpha];
        }
    }
}

} // namespace

int DecodeDds(const uint8_t* bytes, size_t size, TextureImage& image, TextureFailure& failure) {
    image = TextureImage{};
    DdsLayout layout;
    // size also stands for the file's length, so a level ending past the bytes at hand is refused
    // here.
    if (!ReadDdsHeader(bytes, size, size, layout, failure)) return 0;
    if (!AllocatePixels(layout.width, layout.height, image, failure)) return 0;
    const uint8_t* level = bytes + layout.levelStart;
    if (layout.blocks)
        SpreadBlocks(level, layout.blockFormat, image);
    else
        SpreadPixels(level, layout.pixelBytes, image);
    return 1;
}

} // namespace tarnvel
