#include "textures/block_content.h"

#include <squish.h>

namespace tarnvel {

namespace {

// One channel of 16 pixels in 8 bytes: two end values, then a 3-bit index a pixel, least
// significant first. When the first end is the larger, the indices 2 to 7 step evenly between
// the ends in sevenths; otherwise 2 to 5 step in fifths, 6 is 0 and 7 is 255. Fractions round
// down, as libsquish decodes BC3's alpha, so that a BC4 channel and a BC3 alpha read alike.
void DecodeChannel(const uint8_t* block, uint8_t (&out)[kBlockPixels]) {
    const int first = block[0], last = block[1];
    uint8_t values[8] = {uint8_t(first), uint8_t(last)};
    const int steps = first > last ? 7 : 5;
    for (int i = 1; i < steps; i++)
        values[1 + i] = uint8_t(((steps - i) * first + i * last) / steps);
    if (steps == 5) {
        values[6] = 0;
        values[7] = 255;
    }
    uint64_t indices = 0;
    for (int i = 0; i < 6; i++)
        indices |= uint64_t(block[2 + i]) << (8 * i);
    for (size_t pixel = 0; pixel < kBlockPixels; pixel++, indices >>= 3)
        out[pixel] = values[indices & 7];
}

int SquishFlags(BlockFormat format) {
    switch (format) {
    case BlockFormat::Bc2:
        return squish::kDxt3;
    case BlockFormat::Bc3:
        return squish::kDxt5;
    default:
        return squish::kDxt1;
    }
}

} // namespace

void DecodeBlock(BlockFormat format, const uint8_t* block, uint8_t (&bgra)[kBlockPixels * 4]) {
    if (format == BlockFormat::Bc4 || format == BlockFormat::Bc5) {
        const bool grey = format == BlockFormat::Bc4;
        uint8_t red[kBlockPixels], green[kBlockPixels] = {};
        DecodeChannel(block, red);
        if (!grey) DecodeChannel(block + 8, green);
        for (size_t pixel = 0; pixel < kBlockPixels; pixel++) {
            bgra[pixel * 4] = grey ? red[pixel] : 0;
            bgra[pixel * 4 + 1] = grey ? red[pixel] : green[pixel];
            bgra[pixel * 4 + 2] = red[pixel];
            bgra[pixel * 4 + 3] = 255;
        }
        return;
    }
    uint8_t rgba[kBlockPixels * 4];
    squish::Decompress(rgba, block, SquishFlags(format));
    for (size_t pixel = 0; pixel < kBlockPixels; pixel++) {
        bgra[pixel * 4] = rgba[pixel * 4 + 2];
        bgra[pixel * 4 + 1] = rgba[pixel * 4 + 1];
        bgra[pixel * 4 + 2] = rgba[pixel * 4];
        bgra[pixel * 4 + 3] = rgba[pixel * 4 + 3];
    }
}

} // namespace tarnvel
