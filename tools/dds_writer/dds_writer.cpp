/*
 * Builds DDS files in memory as byte vectors. Header lays down the 128 bytes that FourCcDds and
 * MaskDds share, each of them fills in its pixel format words, and Dx10Dds extends a FourCcDds
 * file that has no level yet. The level is appended last, just as given, with no check against the
 * size or format, which lets a caller state a damaged file. The other functions make levels from
 * pixels: libsquish encodes BC1 to BC3, while Bc4Blocks picks its own ends and indices and
 * Bc5Blocks interleaves two of its results.
 */
#include "tools/dds_writer/dds_writer.h"

#include <algorithm>
#include <cstdlib>
#include <squish.h>
#include <utility>

namespace {

uint32_t FourCcWord(const char (&name)[5]) {
    // The first letter goes in the lowest byte, so PutU32 writes the letters in reading order:
    // DX10 gives 0x30315844. The uint8_t casts keep a negative char from spreading into the higher
    // bytes.
    return uint32_t(uint8_t(name[0])) | uint32_t(uint8_t(name[1])) << 8 |
           uint32_t(uint8_t(name[2])) << 16 | uint32_t(uint8_t(name[3])) << 24;
}

// The 128-byte legacy header around no pixel format yet.
std::vector<uint8_t> Header(uint32_t width, uint32_t height, const DdsOptions& options) {
    std::vector<uint8_t> file(kDdsHeaderSize, 0);
    std::copy_n("DDS ", 4, file.begin());
    PutU32(file, kDdsSizeAt, 124);
    // Caps, height, width, pixel format; and the mip count when there is one.
    PutU32(file, kDdsFlagsAt, 0x1007 | (options.mipCount > 1 ? 0x20000 : 0));
    PutU32(file, kDdsHeightAt, height);
    PutU32(file, kDdsWidthAt, width);
    PutU32(file, kDdsMipCountAt, options.mipCount);
    PutU32(file, 76, 32); // the pixel format's size
    PutU32(file, 108, 0x1000 | (options.mipCount > 1 ? 0x400008 : 0));
    PutU32(file, kDdsCaps2At, options.caps2);
    return file;
}

std::vector<uint8_t> Append(std::vector<uint8_t> file, const std::vector<uint8_t>& level) {
    file.insert(file.end(), level.begin(), level.end());
    return file;
}

// Writes a 3-bit value lowest bit first, which may cross a byte: 5 at bit 22 sets bit 6 of byte 2
// and bit 0 of byte 3. Bits are only set, so they must be zero before.
void PutBits(std::array<uint8_t, 8>& block, size_t bit, uint32_t value) {
    for (size_t i = 0; i < 3; i++, bit++)
        if (value >> i & 1) block[bit / 8] |= uint8_t(1 << (bit % 8));
}

// The eight values a BC4 block's ends give, as decoders compute them.
std::array<int, 8> Bc4Values(int first, int second) {
    std::array<int, 8> values = {first, second};
    // The order of the ends chooses the table. Ends 70 and 0 give 70, 0, 60, 50, 40, 30, 20, 10;
    // ends 0 and 50 give 0, 50, 10, 20, 30, 40 and then the fixed 0 and 255.
    const int steps = first > second ? 7 : 5;
    for (int i = 1; i < steps; i++)
        values[size_t(1 + i)] = ((steps - i) * first + i * second) / steps;
    if (steps == 5) {
        values[6] = 0;
        values[7] = 255;
    }
    return values;
}

} // namespace

std::vector<uint8_t> FourCcDds(const char (&fourCc)[5], uint32_t width, uint32_t height,
                               const std::vector<uint8_t>& level, const DdsOptions& options) {
    std::vector<uint8_t> file = Header(width, height, options);
    PutU32(file, kDdsPixelFlagsAt, kDdsFourCcFlag);
    PutU32(file, kDdsFourCcAt, FourCcWord(fourCc));
    return Append(std::move(file), level);
}

std::vector<uint8_t> Dx10Dds(uint32_t dxgiFormat, uint32_t width, uint32_t height,
                             const std::vector<uint8_t>& level, const DdsOptions& options) {
    std::vector<uint8_t> file = FourCcDds("DX10", width, height, {}, options);
    // The DX10 words lie between the legacy header and the level, so the file grows by 20 zero
    // bytes before the level is appended.
    file.resize(kDdsDx10HeaderSize, 0);
    PutU32(file, kDdsDxgiFormatAt, dxgiFormat);
    PutU32(file, kDdsDimensionAt, options.dimension);
    PutU32(file, kDdsMiscFlagAt, options.miscFlag);
    PutU32(file, kDdsArraySizeAt, options.arraySize);
    return Append(std::move(file), level);
}

std::vector<uint8_t> MaskDds(uint32_t pixelFlags, uint32_t bitCount,
                             const std::array<uint32_t, 4>& masks, uint32_t width, uint32_t height,
                             const std::vector<uint8_t>& level, const DdsOptions& options) {
    std::vector<uint8_t> file = Header(width, height, options);
    PutU32(file, kDdsPixelFlagsAt, pixelFlags);
    PutU32(file, kDdsBitCountAt, bitCount);
    for (size_t i = 0; i < 4; i++)
        PutU32(file, kDdsMasksAt + 4 * i, masks[i]);
    return Append(std::move(file), level);
}

std::vector<uint8_t> SquishBlocks(const BlpPixels& image, SquishFormat format) {
    const int flags = (format == SquishFormat::Dxt1   ? squish::kDxt1
                       : format == SquishFormat::Dxt3 ? squish::kDxt3
                                                      : squish::kDxt5) |
                      squish::kSourceBGRA;
    const int width = int(image.width), height = int(image.height);
    // Partial blocks at the edges take a full block: 37 by 21 pixels need 10 by 6 blocks, 960
    // bytes as Dxt5.
    std::vector<uint8_t> blocks(size_t(squish::GetStorageRequirements(width, height, flags)));
    squish::CompressImage(image.bgra.data(), width, height, blocks.data(), flags);
    return blocks;
}

std::array<uint8_t, 8> Bc4Block(uint8_t first, uint8_t second,
                                const std::array<uint8_t, 16>& indices) {
    std::array<uint8_t, 8> block = {first, second};
    for (size_t i = 0; i < 16; i++)
        PutBits(block, 16 + 3 * i, indices[i]);
    return block;
}

std::vector<uint8_t> Bc4Blocks(const BlpPixels& image, int channel) {
    std::vector<uint8_t> blocks;
    size_t count = 0;
    for (uint32_t by = 0; by < image.height; by += 4) {
        for (uint32_t bx = 0; bx < image.width; bx += 4, count++) {
            // The block's pixels, the edge ones repeated past the picture.
            int values[16];
            int low = 255, high = 0;
            for (uint32_t i = 0; i < 16; i++) {
                const uint32_t x = std::min(bx + i % 4, image.width - 1);
                const uint32_t y = std::min(by + i / 4, image.height - 1);
                values[i] = image.At(x, y)[channel];
                low = std::min(low, values[i]);
                high = std::max(high, values[i]);
            }
            // With equal ends, first > second is false in either order, so a flat block is read as
            // a five-step one whatever its count.
            const bool sevenSteps = count % 2 == 0 && low != high;
            const uint8_t first = uint8_t(sevenSteps ? high : low);
            const uint8_t second = uint8_t(sevenSteps ? low : high);
            const std::array<int, 8> codes = Bc4Values(first, second);
            // Index 0 stands until a code is strictly nearer, so a tie keeps the lower one: with
            // ends 0 and 50, a pixel of 25 takes index 3 (20), not 4 (30).
            std::array<uint8_t, 16> indices{};
            for (size_t i = 0; i < 16; i++)
                for (uint8_t code = 1; code < 8; code++)
                    if (std::abs(codes[code] - values[i]) < std::abs(codes[indices[i]] - values[i]))
                        indices[i] = code;
            const std::array<uint8_t, 8> block = Bc4Block(first, second, indices);
            blocks.insert(blocks.end(), block.begin(), block.end());
        }
    }
    return blocks;
}

std::vector<uint8_t> Bc5Blocks(const BlpPixels& image) {
    const std::vector<uint8_t> red = Bc4Blocks(image, 2), green = Bc4Blocks(image, 1);
    std::vector<uint8_t> blocks;
    // Both lists come from the same image and so have equal length; one offset finds the matching
    // 8-byte blocks.
    for (size_t at = 0; at < red.size(); at += 8) {
        blocks.insert(blocks.end(), red.begin() + std::ptrdiff_t(at),
                      red.begin() + std::ptrdiff_t(at + 8));
        blocks.insert(blocks.end(), green.begin() + std::ptrdiff_t(at),
                      green.begin() + std::ptrdiff_t(at + 8));
    }
    return blocks;
}

std::vector<uint8_t> PixelBytes(const BlpPixels& image, int size, int blue, int green, int red,
                                int alpha) {
    const size_t count = size_t(image.width) * image.height;
    std::vector<uint8_t> level(count * size_t(size), 0x5A);
    // Offsets must be below size. Size 4 with blue 2, green 1, red 0 and alpha -1 gives red,
    // green, blue, 0x5A for each pixel.
    const int at[4] = {blue, green, red, alpha};
    for (size_t i = 0; i < count; i++)
        for (size_t c = 0; c < 4; c++)
            if (at[c] >= 0) level[i * size_t(size) + size_t(at[c])] = image.bgra[i * 4 + c];
    return level;
}
